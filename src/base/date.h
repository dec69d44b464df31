#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zodovez {

/// A day of the years 1 to 9999, or the empty date, which comes before all others.
class Date {
public:
    constexpr Date() = default;
    /// The empty date when the calendar has no such day.
    Date(int year, int month, int day);
    static Date from_julian_day(std::int64_t day);
    /// Reads "yyyymmdd"; anything else gives the empty date.
    static Date from_compact(std::string_view text);
    /// Reads "d.m.yyyy" with or without leading zeros; anything else gives the empty date.
    static Date from_german(std::string_view text);

    bool empty() const { return julian_day_ == 0; }
    /// These are all 0 for the empty date.
    int julian_day() const { return julian_day_; }
    int year() const;
    int month() const;
    int day() const;
    /// 1 for Monday to 7 for Sunday.
    int weekday() const;

    /// "dd.mm.yyyy"; the empty date has blanks in place of the digits.
    std::string german() const;
    /// "yyyymmdd", or eight blanks.
    std::string compact() const;

    /// The empty date stays empty.
    Date plus_days(std::int64_t days) const;
    friend int operator-(Date a, Date b) { return a.julian_day_ - b.julian_day_; }
    friend auto operator<=>(Date, Date) = default;

private:
    int julian_day_ = 0;
};

int days_in_month(int year, int month);

/// A moment in local time.
struct DateTime {
    Date date;
    int milliseconds = 0;  ///< since midnight

    int seconds() const { return milliseconds / 1000; }
    /// "hh:mm:ss"
    std::string time() const;
    DateTime plus_milliseconds(std::int64_t amount) const;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace zodovez
