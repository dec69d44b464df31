#include "mailer/transport/base64.h"

#include <array>
#include <cstdint>

namespace zodovez::mailer {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// What a byte of a body is to the decoder, beside the six bits that a letter of the alphabet
// stands for.
constexpr std::uint8_t padding = 64;
constexpr std::uint8_t space = 65;
constexpr std::uint8_t foreign = 66;

constexpr auto meaning = [] {
    std::array<std::uint8_t, 256> of{};
    of.fill(foreign);
    for (std::size_t value = 0; value < alphabet.size(); ++value) {
        of[static_cast<unsigned char>(alphabet[value])] = static_cast<std::uint8_t>(value);
    }
    of['='] = padding;
    for (const char c : {' ', '\t', '\r', '\n'}) {
        of[static_cast<unsigned char>(c)] = space;
    }
    return of;
}();

char letter(std::uint32_t group, int shift) { return alphabet[(group >> shift) & 0x3F]; }

std::uint32_t byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint8_t meaning_of(std::string_view text, std::size_t at) {
    return meaning[static_cast<unsigned char>(text[at])];
}

/// Appends the three bytes that four letters of the alphabet stand for.
void append_group(std::string& bytes, std::uint32_t group) {
    const char three[] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8),
                          static_cast<char>(group)};
    bytes.append(three, sizeof three);
}

}  // namespace

std::string base64_lines(std::string_view bytes, std::size_t line_length) {
    const std::size_t characters = (bytes.size() + 2) / 3 * 4;
    std::string text(characters + 2 * (characters / line_length), '\0');
    char* out = text.data();
    std::size_t column = 0;
    const auto end_full_line = [&] {
        column += 4;
        if (column == line_length) {
            *out++ = '\r';
            *out++ = '\n';
            column = 0;
        }
    };
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            byte_at(bytes, at) << 16 | byte_at(bytes, at + 1) << 8 | byte_at(bytes, at + 2);
        out[0] = letter(group, 18);
        out[1] = letter(group, 12);
        out[2] = letter(group, 6);
        out[3] = letter(group, 0);
        out += 4;
        end_full_line();
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t group =
            byte_at(bytes, at) << 16 | (left == 2 ? byte_at(bytes, at + 1) << 8 : 0);
        out[0] = letter(group, 18);
        out[1] = letter(group, 12);
        out[2] = left == 2 ? letter(group, 6) : '=';
        out[3] = '=';
        out += 4;
        end_full_line();
    }
    return text;
}

std::optional<std::string> plain_base64_decoded(std::string_view body) {
    std::string bytes;
    bytes.reserve(body.size() / 4 * 3);
    // Most of a body is lines of whole groups, so these go four letters at a time; gives where the
    // first that is no such group begins.
    const auto decode_groups = [&](std::size_t at) {
        for (; at + 4 <= body.size(); at += 4) {
            const std::uint32_t a = meaning_of(body, at);
            const std::uint32_t b = meaning_of(body, at + 1);
            const std::uint32_t c = meaning_of(body, at + 2);
            const std::uint32_t d = meaning_of(body, at + 3);
            // Every value beyond the alphabet is 64 or more.
            if (((a | b | c | d) & padding) != 0) {
                break;
            }
            append_group(bytes, a << 18 | b << 12 | c << 6 | d);
        }
        return at;
    };
    std::uint32_t group = 0;
    int letters = 0;  // of the group
    int padded = 0;   // characters of padding met
    for (std::size_t at = 0; at < body.size(); ++at) {
        if (letters == 0) {
            at = decode_groups(at);
            if (at == body.size()) {
                break;
            }
        }
        const std::uint8_t value = meaning_of(body, at);
        if (value < padding && padded == 0) {
            group = group << 6 | value;
            if (++letters == 4) {
                append_group(bytes, group);
                group = 0;
                letters = 0;
            }
        } else if (value == padding && letters + padded >= 2 && letters + padded < 4) {
            ++padded;
        } else if (value != space) {
            return std::nullopt;
        }
    }
    if (padded > 0) {
        if (letters + padded != 4) {
            return std::nullopt;
        }
        group <<= 6 * padded;
        bytes += static_cast<char>(group >> 16);
        if (letters == 3) {
            bytes += static_cast<char>(group >> 8);
        }
    } else if (letters != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace zodovez::mailer
