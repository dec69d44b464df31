#include "base/date.h"

#include <fmt/format.h>

#include <chrono>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez {
namespace {

namespace chrono = std::chrono;

constexpr int julian_day_of_1970 = 2440588;
constexpr int first_julian_day = 1721426;  // 01.01.0001
constexpr int last_julian_day = 5373484;   // 31.12.9999
constexpr std::int64_t milliseconds_a_day = 86'400'000;

chrono::year_month_day civil(int julian_day) {
    return chrono::sys_days(chrono::days(julian_day - julian_day_of_1970));
}

int small_number(std::string_view digits) {
    return digits.size() <= 4 ? static_cast<int>(parse_digits(digits).value_or(0)) : 0;
}

}  // namespace

Date::Date(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month)) {
        return;
    }
    const chrono::sys_days days = chrono::year(year) / month / day;
    julian_day_ = static_cast<int>(days.time_since_epoch().count()) + julian_day_of_1970;
}

Date Date::from_julian_day(std::int64_t day) {
    Date date;
    if (day >= first_julian_day && day <= last_julian_day) {
        date.julian_day_ = static_cast<int>(day);
    }
    return date;
}

Date Date::from_compact(std::string_view text) {
    if (text.size() != 8) {
        return {};
    }
    return {small_number(text.substr(0, 4)), small_number(text.substr(4, 2)),
            small_number(text.substr(6))};
}

Date Date::from_german(std::string_view text) {
    const auto pieces = split(trim(text), ".");
    if (pieces.size() != 3 || pieces[2].size() != 4) {
        return {};
    }
    return {small_number(pieces[2]), small_number(pieces[1]), small_number(pieces[0])};
}

int Date::year() const { return empty() ? 0 : static_cast<int>(civil(julian_day_).year()); }

int Date::month() const {
    return empty() ? 0 : static_cast<int>(unsigned{civil(julian_day_).month()});
}

int Date::day() const { return empty() ? 0 : static_cast<int>(unsigned{civil(julian_day_).day()}); }

int Date::weekday() const { return empty() ? 0 : julian_day_ % 7 + 1; }

std::string Date::german() const {
    return empty() ? "  .  .    " : fmt::format("{:02}.{:02}.{:04}", day(), month(), year());
}

std::string Date::compact() const {
    return empty() ? "        " : fmt::format("{:04}{:02}{:02}", year(), month(), day());
}

Date Date::plus_days(std::int64_t days) const {
    return empty() ? Date() : from_julian_day(julian_day_ + days);
}

int days_in_month(int year, int month) {
    return static_cast<int>(unsigned{(chrono::year(year) / month / chrono::last).day()});
}

std::string DateTime::time() const {
    return fmt::format("{:02}:{:02}:{:02}", seconds() / 3600, seconds() / 60 % 60, seconds() % 60);
}

DateTime DateTime::plus_milliseconds(std::int64_t amount) const {
    const std::int64_t total = milliseconds + amount;
    const auto days = chrono::floor<chrono::days>(chrono::milliseconds(total)).count();
    return {date.plus_days(days), static_cast<int>(total - days * milliseconds_a_day)};
}

}  // namespace zodovez
