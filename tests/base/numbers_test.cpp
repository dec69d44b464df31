/*
 * Checks rounding, number texts, number reading and calendar steps, largely through tables of
 * input and expected result. One test compares rounded prices with whole-number arithmetic over a
 * long range of amounts.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/decimal.h"

namespace zodovez {
namespace {

TEST(Decimal, HalvesGoAwayFromZero) {
    const struct {
        double value;
        int decimals;
        std::string_view text;
    } cases[] = {
        {1.005, 2, "1,01"},
        {-1.005, 2, "-1,01"},
        {2.675, 2, "2,68"},
        {1.0049999, 2, "1,00"},
        {0.5, 0, "1"},
        {-0.004, 2, "0,00"},
        {9.995, 2, "10,00"},
        {0.05, 3, "0,050"},
        {8.5 * 1.19, 2, "10,12"},
        {1e15, 2, "1000000000000000,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimal_text(c.value, c.decimals), c.text);
        EXPECT_EQ(round_decimal(c.value, c.decimals), leading_number(c.text)) << c.text;
    }
    // Negative decimals round in front of the comma, here to hundreds.
    EXPECT_EQ(round_decimal(1250, -2), 1300);
}

TEST(Decimal, GrossPricesAgreeWithWholeNumberArithmetic) {
    for (int cents = 0; cents < 200'000; ++cents) {
        // Adding 50 before the division rounds halves up: 50 cents give 5950 + 50 = 6000, so 60
        // cents gross.
        const int gross = (cents * 119 + 50) / 100;
        ASSERT_EQ(decimal_text(cents / 100.0 * 1.19, 2),
                  fmt::format("{},{:02}", gross / 100, gross % 100));
    }
}

TEST(Decimal, ANarrowColumnGivesUpDecimalsAndThenShowsAsterisks) {
    EXPECT_EQ(aligned_decimal_text(-12.5, 8, 2), "  -12,50");
    // With two decimals the text needs seven places, so one decimal goes. Three places cannot even
    // hold 1234.
    EXPECT_EQ(aligned_decimal_text(1234.56, 6, 2), "1234,6");
    EXPECT_EQ(aligned_decimal_text(1234.56, 3, 2), "***");
}

// A point ends the number just as a letter does, so "12.50" reads as 12. Text without a leading
// number counts as 0.
TEST(Decimal, ReadingStopsAtTheFirstStranger) {
    const struct {
        std::string_view text;
        double value;
    } cases[] = {
        {"  -12,50 EUR", -12.5}, {"12.50", 12}, {",5", 0.5}, {"EUR 5", 0}, {"-", 0}, {"1e5", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leading_number(c.text), c.value) << c.text;
    }
    EXPECT_EQ(parse_digits("007"), 7);
    EXPECT_FALSE(parse_digits("-7"));
    EXPECT_FALSE(parse_digits("99999999999999999999"));
}

TEST(Date, KnowsTheCalendar) {
    EXPECT_EQ(Date(1970, 1, 1).julian_day(), 2440588);
    EXPECT_EQ(Date(2024, 2, 28).plus_days(2).german(), "01.03.2024");
    EXPECT_EQ(Date(2024, 3, 17).weekday(), 7);
    EXPECT_EQ(Date::from_german("1.2.2003").compact(), "20030201");
    for (const std::string_view text :
         {"19000229", "20031301", "        ", "00000000", "2003-1-1"}) {
        EXPECT_TRUE(Date::from_compact(text).empty()) << text;
    }
    EXPECT_EQ(Date().german(), "  .  .    ");
}

TEST(Date, TimeCarriesOverMidnightBothWays) {
    const DateTime start{Date(2024, 1, 1), 500};
    // 500 ms less 1000 ms lands half a second before midnight. The time text drops that half, but
    // the way back needs it.
    const DateTime earlier = start.plus_milliseconds(-1000);
    EXPECT_EQ(earlier.date.german() + " " + earlier.time(), "31.12.2023 23:59:59");
    EXPECT_EQ(earlier.plus_milliseconds(1000), start);
}

}  // namespace
}  // namespace zodovez
