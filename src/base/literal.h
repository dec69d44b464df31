#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zodovez {

/// The Unicode characters of the bytes 0x80 to 0x9F. The five bytes that code page 1252 leaves
/// open stand for the control characters of their own value, as on Windows.
inline constexpr std::array<char32_t, 32> cp1252_specials = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t to_unicode(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 0x80 && byte < 0xA0 ? cp1252_specials[byte - 0x80U] : char32_t{byte};
}

/// The code page 1252 form of a Unicode character, if it has one.
constexpr std::optional<char> from_unicode(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < cp1252_specials.size(); ++i) {
        if (cp1252_specials[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

/// Takes one character off the front of a UTF-8 text that is not empty. A malformed sequence
/// gives nothing and costs one byte.
constexpr std::optional<char32_t> take_utf8(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) {
        return lead;
    }
    const std::size_t following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (lead < 0xC2 || lead > 0xF4 || text.size() < following) {
        return std::nullopt;
    }
    char32_t code = lead & (0x3FU >> following);
    for (const char next : text.substr(0, following)) {
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = code << 6 | (next & 0x3FU);
    }
    constexpr std::array<char32_t, 4> smallest = {0, 0x80, 0x800, 0x10000};
    if (code < smallest[following] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return std::nullopt;
    }
    text.remove_prefix(following);
    return code;
}

/// A string literal of the UTF-8 sources, converted while it is compiled.
template <std::size_t Size>
struct Cp1252Literal {
    std::array<char, Size> bytes{};
    std::size_t length = 0;

    consteval Cp1252Literal(const char (&utf8)[Size]) {
        for (std::string_view rest(utf8, Size - 1); !rest.empty();) {
            // A character that the code page lacks stops the compiler here.
            bytes[length++] = from_unicode(take_utf8(rest).value()).value();
        }
    }
};

template <Cp1252Literal Literal>
inline constexpr auto cp1252_storage = Literal;

/// `"Prüfe Daten"_1252` is that text in code page 1252. It lives as long as the program.
template <Cp1252Literal Literal>
consteval std::string_view operator""_1252() {
    return {cp1252_storage<Literal>.bytes.data(), Literal.length};
}

}  // namespace zodovez
