#pragma once

#include <array>
#include <cstddef>

#include "base/date.h"

namespace zodovez::webshop {

inline constexpr int first_calendar_year = 1900;
inline constexpr int last_calendar_year = 2100;

/// Six weeks, each from Monday to Sunday.
using MonthGrid = std::array<Date, 42>;

/// The days around the selected date's month. The first row always begins in the month before.
MonthGrid kal_rechne(Date selected);

/// The day in that cell of the selected date's grid, counted from 0.
Date kal_click(Date selected, std::size_t cell);

/// The same day in another month or year, or the last day of a month that is too short.
Date kal_monat(Date selected, int month);
Date kal_jahr(Date selected, int year);

struct Period {
    Date vondat;
    Date bisdat;

    friend bool operator==(const Period&, const Period&) = default;
};

/// The whole months of one year from `first` to `last`.
Period months_of(int year, int first, int last);

}  // namespace zodovez::webshop
