/*
 * Computes the dates of a calendar page and moves the selection within it, without keeping any
 * state.
 */
#include "webshop/library/calendar.h"

#include <algorithm>

namespace zodovez::webshop {
namespace {

Date nearest_day(int year, int month, int day) {
    return {year, month, std::min(day, days_in_month(year, month))};
}

}  // namespace

MonthGrid kal_rechne(Date selected) {
    const Date eve = selected.plus_days(-selected.day());
    MonthGrid grid;
    // Weekdays count from Monday as 1. For 15 March 2024 the eve is Thursday, 29 February, so the
    // offset starts at -3 and the grid runs from 26 February to 7 April.
    std::ranges::generate(
        grid, [&, offset = 1 - eve.weekday()]() mutable { return eve.plus_days(offset++); });
    return grid;
}

Date kal_click(Date selected, std::size_t cell) { return kal_rechne(selected).at(cell); }

Date kal_monat(Date selected, int month) {
    return nearest_day(selected.year(), month, selected.day());
}

Date kal_jahr(Date selected, int year) {
    return nearest_day(year, selected.month(), selected.day());
}

Period months_of(int year, int first, int last) {
    return {{year, first, 1}, {year, last, days_in_month(year, last)}};
}

}  // namespace zodovez::webshop
