/*
 * Packs data in two separate ways. stufe1 puts binary lengths in front of the data and estufe1
 * reads them back; hm compresses a text with zlib behind its decimal length and hm2 reverses that.
 * The binary numbers pass through texts of '0' and '1', in which the first character stands for
 * the lowest bit of a byte. Short frames raise an error, whereas hm and hm2 answer failure with an
 * empty string.
 */
#include "webshop/library/packed_bytes.h"

#include <fmt/format.h>
#include <zlib.h>

#include <optional>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t length_digits = 15;
// 64 MiB, checked before memory is reserved for the length that the packed data claim.
constexpr std::int64_t longest_inflated = std::int64_t{64} << 20;

std::string packed_number(std::size_t number, std::size_t bytes) {
    if (number >> (8 * bytes) != 0) {
        throw Error(ErrorNumber::numeric_overflow,
                    fmt::format("Die Zahl {} passt nicht in {} Bytes.", number, bytes));
    }
    // The number is written with its highest bit first, but c32to8 puts the first character into
    // the lowest bit. Each byte is thus mirrored: 1 in two bytes is 00 80 in hexadecimal.
    // take_number undoes exactly this, so both must change together.
    return c32to8(fmt::format("{:0{}b}", number, 8 * bytes));
}

// Moves `rest` forward, so successive calls read successive fields. The result points into the
// caller's data and is no copy.
std::string_view take_bytes(std::string_view& rest, std::size_t count) {
    if (rest.size() < count) {
        throw Error(ErrorNumber::bad_input, "Die gepackten Daten sind zu kurz.");
    }
    const std::string_view taken = rest.substr(0, count);
    rest.remove_prefix(count);
    return taken;
}

std::size_t take_number(std::string_view& rest, std::size_t bytes) {
    std::size_t number = 0;
    for (const char byte : take_bytes(rest, bytes)) {
        for (const char bit : hm_byted({&byte, 1})) {
            number = number * 2 + (bit == '1' ? 1 : 0);
        }
    }
    return number;
}

/// What `compress` or `uncompress` makes of the bytes, provided that it fits into `room`.
std::optional<std::string> through_zlib(decltype(compress)& convert, std::string_view bytes,
                                        std::size_t room) {
    std::string result(room, '\0');
    // Holds the room on entry and the length really written afterwards, hence the resize below.
    auto length = static_cast<uLongf>(room);
    if (convert(reinterpret_cast<Bytef*>(result.data()), &length,
                reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size())) != Z_OK) {
        return std::nullopt;
    }
    result.resize(length);
    return result;
}

}  // namespace

// Missing characters count as 0, and those after the eighth are ignored, which lets c32to8 pass
// the whole remainder.
std::string hm_bytec(std::string_view bits) {
    unsigned code = 0;
    for (std::size_t i = 0; i < bits.size() && i < 8; ++i) {
        code |= (bits[i] == '1' ? 1U : 0U) << i;
    }
    return {static_cast<char>(code)};
}

std::string hm_byted(std::string_view byte) {
    // The mask keeps a byte above 127 from being formatted as a negative number where char is
    // signed.
    const std::string bits = fmt::format("{:08b}", byte.empty() ? 0 : byte[0] & 0xFF);
    return {bits.rbegin(), bits.rend()};
}

std::string c32to8(std::string_view bits) {
    std::string bytes;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        bytes += hm_bytec(bits.substr(i));
    }
    return bytes;
}

std::string num2byte(std::size_t number) { return packed_number(number, 2); }
std::string num3byte(std::size_t number) { return packed_number(number, 3); }

std::size_t byte2num(std::string_view bytes) { return take_number(bytes, 2); }
std::size_t byte3num(std::string_view bytes) { return take_number(bytes, 3); }

std::string stufe1(std::string_view data) {
    // The frame has a name of length 0, so "abc" takes 2 + 3 + 3 = 8 bytes. Data beyond 16777215
    // bytes do not fit the length field and raise an error.
    return concat(num2byte(0), num3byte(data.size()), data);
}

std::string estufe1(std::string_view frame) {
    const std::size_t name_length = take_number(frame, 2);
    take_bytes(frame, name_length);
    const std::size_t data_length = take_number(frame, 3);
    return std::string(take_bytes(frame, data_length));
}

std::string hm(std::string_view text) {
    const auto bytes = through_zlib(compress, text, text.size() + text.size() / 5);
    return bytes ? pad_left(std::to_string(text.size()), length_digits, '0') + *bytes : "";
}

std::string hm2(std::string_view packed) {
    const auto length = parse_digits(packed.substr(0, length_digits));
    // The size is tested before substr skips the digits, which would throw on a shorter text.
    if (packed.size() < length_digits || !length || *length > longest_inflated) {
        return {};
    }
    return through_zlib(uncompress, packed.substr(length_digits), static_cast<std::size_t>(*length))
        .value_or("");
}

}  // namespace zodovez::webshop
