#include "table/field_bytes.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/decimal.h"
#include "base/text.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr double currency_unit = 10000;

double parse_any_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return std::isfinite(number) ? number : 0;
}

/// Up to fifteen digits and their power of ten are exact, so one division rounds correctly.
double parse_number(std::string_view text) {
    static constexpr std::array<double, 16> powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    while (text.starts_with("    ")) {
        text.remove_prefix(4);
    }
    while (text.starts_with(' ')) {
        text.remove_prefix(1);
    }
    if (text.size() >= powers.size()) {
        return parse_any_number(text);
    }
    const bool negative = text.starts_with('-');
    std::int64_t digits = 0;
    std::size_t decimals = 0;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits = digits * 10 + (text[i] - '0');
        } else if (text[i] == '.' && decimals == 0) {
            decimals = text.size() - i - 1;
        } else {
            return parse_any_number(text);
        }
    }
    return static_cast<double>(negative ? -digits : digits) / powers[decimals];
}

std::optional<std::string> format_number(const Field& field, double number) {
    std::string text = decimal_text(number, field.decimals, '.');
    const auto width = static_cast<std::size_t>(field.width);
    if (text.size() == width + 1 && (text.starts_with("0.") || text.starts_with("-0."))) {
        text.erase(text.find('0'), 1);
    }
    if (text.size() > width) {
        return std::nullopt;
    }
    return pad_left(text, width);
}

std::optional<std::string> encode_integer(double whole, std::size_t size) {
    if (std::abs(whole) >= std::ldexp(1, static_cast<int>(8 * size - 1))) {
        return std::nullopt;
    }
    return little_endian_bytes(size, static_cast<std::uint64_t>(std::llround(whole)));
}

}  // namespace

double decode_number(const Field& field, std::string_view bytes) {
    switch (field.type) {
        case FieldType::integer:
            return little_endian<std::int32_t>(bytes, 0);
        case FieldType::currency:
            return static_cast<double>(little_endian<std::int64_t>(bytes, 0)) / currency_unit;
        case FieldType::real:
            return std::bit_cast<double>(little_endian<std::uint64_t>(bytes, 0));
        default:
            return parse_number(bytes);
    }
}

std::optional<std::string> encode_number(const Field& field, double number) {
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    switch (field.type) {
        case FieldType::integer:
            return encode_integer(round_decimal(number, 0), 4);
        case FieldType::currency:
            return encode_integer(round_decimal(number, 4) * currency_unit, 8);
        case FieldType::real:
            return little_endian_bytes(8, std::bit_cast<std::uint64_t>(number));
        default:
            return format_number(field, number);
    }
}

DateTime decode_moment(std::string_view bytes) {
    const Date date = Date::from_julian_day(little_endian<std::uint32_t>(bytes, 0));
    if (date.empty()) {
        return {};
    }
    const std::int64_t milliseconds = little_endian<std::uint32_t>(bytes, 4);
    return DateTime{date}.plus_milliseconds((milliseconds + 500) / 1000 * 1000);
}

std::string encode_moment(DateTime moment) {
    return little_endian_bytes(4, moment.date.julian_day()) +
           little_endian_bytes(4, moment.date.empty() ? 0 : moment.milliseconds);
}

std::optional<std::uint32_t> decode_memo_pointer(std::string_view bytes) {
    if (bytes.size() == 4) {
        return bytes == "    " ? 0 : little_endian<std::uint32_t>(bytes, 0);
    }
    const std::string_view digits = trim(until_zero(bytes));
    const auto block = digits.empty() ? 0 : parse_digits(digits);
    if (!block || *block > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*block);
}

std::string encode_memo_pointer(const Field& field, std::uint32_t block) {
    if (field.width == 4) {
        return little_endian_bytes(4, block);
    }
    return pad_left(block == 0 ? "" : std::to_string(block), field.width);
}

}  // namespace zodovez::storage
