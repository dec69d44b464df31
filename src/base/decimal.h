#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zodovez {

/// Rounds the number as the decimal that it stands for, halves away from zero: 1.005 gives 1.01.
double round_decimal(double value, int decimals);

/// The rounded number with exactly `decimals` digits behind `separator`, without padding or
/// grouping, and never "-0".
std::string decimal_text(double value, int decimals, char separator = ',');

/// `decimal_text`, right-aligned in `width` characters. Decimals are given up as far as the whole
/// part needs their room; a number that is still too wide gives asterisks.
std::string aligned_decimal_text(double value, int width, int decimals, char separator = ',');

/// The number at the front of the text: blanks, a sign, digits, `separator`, digits. Whatever
/// follows is ignored, and a text that begins otherwise gives 0.
double leading_number(std::string_view text, char separator = ',');

/// The value of a text of 1 to 18 digits and nothing else.
std::optional<std::int64_t> parse_digits(std::string_view text);

}  // namespace zodovez
