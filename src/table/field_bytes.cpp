#include "table/field_bytes.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/decimal.h"
#include "base/text.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr double currency_unit = 10000;

/// A number in any form that other programs write: a sign, blanks behind it, an exponent, more
/// digits than fit the usual form. What is no number, such as the stars of one too wide, reads as
/// 0. Kept out of the usual reading, which then needs no frame of its own.
[[gnu::noinline]] double parse_any_number(std::string_view text) {
    text = trim_left(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return std::isfinite(number) && number != 0 ? number : 0;
}

constexpr std::uint64_t in_each_byte(std::uint64_t byte) { return byte * 0x0101010101010101U; }

constexpr std::uint64_t malformed = ~std::uint64_t{0};

/// The value of eight characters that are blanks and then digits, the first in the lowest byte;
/// `malformed` for any others.
std::uint64_t eight_digits(std::uint64_t characters) {
    // Digits are 0x30 to 0x39, and a blank is 0x20.
    const std::uint64_t digit_bytes = (characters >> 4 & in_each_byte(0x01)) * 0xFF;
    std::uint64_t values = characters & in_each_byte(0x0F) & digit_bytes;
    const bool well_formed =
        (characters & ~(digit_bytes & in_each_byte(0x1F))) == in_each_byte(' ') &&
        ((values + in_each_byte(6)) & in_each_byte(0x10)) == 0 &&
        (digit_bytes << 8 & ~digit_bytes) == 0;
    if (!well_formed) {
        return malformed;
    }
    // Neighbours join up to numbers of two, four and eight digits.
    values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFU;
    values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFFU;
    return (values * 10000 + (values >> 32)) & 0xFFFFFFFFU;
}

/// The last eight characters of a number, the first in the lowest byte. A shorter number stands
/// behind blanks, as it would in a wider field.
std::uint64_t last_eight(std::string_view text) {
    if (text.size() >= 8) {
        return little_endian<std::uint64_t>(text, text.size() - 8);
    }
    std::uint64_t characters = in_each_byte(' ');
    for (const char c : text) {
        characters = characters >> 8 | std::uint64_t{static_cast<unsigned char>(c)} << 56;
    }
    return characters;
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

// Nearly every stored number is not negative, lies in the last eight characters and has its point
// where the field says. Those are read in one go, since a loop over a varying number of digits is
// the dearest part of reading a record; any other goes to `parse_any_number`.
double decode_text_number(std::string_view text, int decimals) {
    static constexpr std::array<double, 8> powers = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (text.size() - 1 >= 15 || static_cast<unsigned>(decimals) >= 8) {
        return parse_any_number(text);
    }
    if (text.size() > 8) {
        const std::uint64_t front = (std::uint64_t{1} << 8 * (text.size() - 8)) - 1;
        if (((little_endian<std::uint64_t>(text, 0) ^ in_each_byte(' ')) & front) != 0) {
            return parse_any_number(text);
        }
    }
    auto characters = last_eight(text);
    if (decimals > 0) {
        // The point and the first decimal, which must be a digit.
        const unsigned point = 8 * (7 - decimals);
        if ((characters >> point & 0xFF) != '.' || (characters >> (point + 8) & 0xFF) == ' ') {
            return characters == in_each_byte(' ') ? 0.0 : parse_any_number(text);
        }
        const std::uint64_t fraction = ~std::uint64_t{0} << (point + 8);
        characters = (characters & fraction) | (characters << 8 & ~fraction) | ' ';
    }
    const std::uint64_t digits = eight_digits(characters);
    // The digits and their power of ten are exact, so one division rounds correctly.
    return digits != malformed ? static_cast<double>(digits) / powers[decimals]
                               : parse_any_number(text);
}

double decode_number(const Field& field, std::string_view bytes) {
    // Numbers stored as text come first, as most tables hold no others.
    if (field.type == FieldType::numeric) {
        return decode_text_number(bytes, field.decimals);
    }
    switch (field.type) {
        case FieldType::integer:
            return little_endian<std::int32_t>(bytes, 0);
        case FieldType::currency:
            return static_cast<double>(little_endian<std::int64_t>(bytes, 0)) / currency_unit;
        case FieldType::real:
            return std::bit_cast<double>(little_endian<std::uint64_t>(bytes, 0));
        default:
            return decode_text_number(bytes, field.decimals);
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
