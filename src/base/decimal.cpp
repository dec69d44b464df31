#include "base/decimal.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/text.h"

namespace zodovez {
namespace {

constexpr std::array<double, 19> powers_of_ten = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                  1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int most_decimals = powers_of_ten.size() - 1;

/// A double is good for fifteen decimal digits; what lies beyond is noise of the binary form.
constexpr double exact_below = 1e15;

double power_of_ten(int exponent) {
    return powers_of_ten[static_cast<std::size_t>(std::min(exponent, most_decimals))];
}

/// Rounds a magnitude to a whole number, taking what misses a half only by noise as that half.
double round_half_up(double magnitude) {
    const double whole = std::floor(magnitude);
    const double noise = std::min(magnitude * 1e-15, 0.05);
    return magnitude - whole + noise >= 0.5 ? whole + 1 : whole;
}

std::size_t count_digits(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::find_if_not(text, is_digit) - text.begin());
}

}  // namespace

double round_decimal(double value, int decimals) {
    const double scale = power_of_ten(std::abs(std::max(decimals, -most_decimals)));
    const double scaled = decimals >= 0 ? std::abs(value) * scale : std::abs(value) / scale;
    if (!(scaled < exact_below)) {
        return value;
    }
    const double units = round_half_up(scaled);
    const double rounded = decimals >= 0 ? units / scale : units * scale;
    return value < 0 && units != 0 ? -rounded : rounded;
}

std::string decimal_text(double value, int decimals, char separator) {
    decimals = std::clamp(decimals, 0, most_decimals);
    const double scaled = std::abs(value) * power_of_ten(decimals);
    if (!(scaled < exact_below)) {
        auto text = fmt::format("{:.{}f}", value, decimals);
        std::ranges::replace(text, '.', separator);
        return text;
    }

    auto units = static_cast<std::uint64_t>(round_half_up(scaled));
    const bool negative = value < 0 && units != 0;
    std::array<char, 24> buffer{};
    auto* first = buffer.end();
    for (int place = 0; units != 0 || place <= decimals; ++place, units /= 10) {
        if (place == decimals && place != 0) {
            *--first = separator;
        }
        *--first = static_cast<char>('0' + units % 10);
    }
    if (negative) {
        *--first = '-';
    }
    return {first, buffer.end()};
}

std::string aligned_decimal_text(double value, int width, int decimals, char separator) {
    const auto room = static_cast<std::size_t>(std::max(width, 0));
    for (int kept = std::clamp(decimals, 0, most_decimals); kept >= 0 && std::isfinite(value);
         --kept) {
        if (const auto text = decimal_text(value, kept, separator); text.size() <= room) {
            return pad_left(text, room);
        }
    }
    return std::string(room, '*');
}

double leading_number(std::string_view text, char separator) {
    text = trim_left(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::string number(text.substr(0, count_digits(text)));
    text.remove_prefix(number.size());
    if (text.starts_with(separator)) {
        text.remove_prefix(1);
        number.append(".").append(text.substr(0, count_digits(text)));
    }
    double magnitude = 0;
    std::from_chars(number.data(), number.data() + number.size(), magnitude);
    return negative && magnitude != 0 ? -magnitude : magnitude;
}

std::optional<std::int64_t> parse_digits(std::string_view text) {
    if (text.size() > 18 || !is_digits(text)) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace zodovez
