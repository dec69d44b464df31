/*
 * Works on code page 1252 text byte by byte: letter case, trimming, searching, splitting,
 * wildcards and conversion from and to other encodings. Case changes and comparisons without
 * regard to case share two 256-byte tables built at compile time, so no locale plays a part. The
 * UTF-8 readers take one character at a time through the same decoder and differ in what they do
 * when it fails. Functions that return views point into their argument, which must outlive them.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace zodovez {
namespace {

using CaseTable = std::array<char, 256>;
enum class Case { upper, lower };

consteval CaseTable case_table(Case wanted) {
    // The two alphabets are paired by position, so a letter must be added to both at the same
    // place.
    constexpr auto small = "abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ"_1252;
    constexpr auto capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ"_1252;
    const auto from = wanted == Case::upper ? small : capital;
    const auto to = wanted == Case::upper ? capital : small;
    CaseTable table{};
    // Every byte first stands for itself, so digits, signs and the sharp s pass through unchanged.
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<char>(i);
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
        table[static_cast<unsigned char>(from[i])] = to[i];
    }
    return table;
}

constexpr CaseTable capitals = case_table(Case::upper);
constexpr CaseTable small_letters = case_table(Case::lower);

constexpr std::string_view cp850_upper_half =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»###|+ÁÂÀ©+|++¢¥+"
    "++++-+ãÃ+++++-+¤ðÐÊËÈiÍÎÏ++#_¦Ì¯ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±=¾¶§÷¸°¨·¹³²#\u00A0"_1252;
// The table is indexed with byte - 0x80, so one character too few would let the last bytes read
// past its end.
static_assert(cp850_upper_half.size() == 128);

std::string translated(std::string_view text, const CaseTable& table) {
    std::string result(text);
    for (char& c : result) {
        c = table[static_cast<unsigned char>(c)];
    }
    return result;
}

bool same_letter(char a, char b) { return upper(a) == upper(b); }

// Gives nothing in two cases that use up different lengths: a malformed sequence costs one byte, a
// valid character that the code page lacks costs its whole sequence.
std::optional<char> take_cp1252(std::string_view& utf8) {
    const auto code = take_utf8(utf8);
    return code ? from_unicode(*code) : std::nullopt;
}

}  // namespace

// A letter is known by having two cases; the sharp s has one here and is named separately.
bool is_letter(char c) { return upper(c) != lower(c) || c == "ß"_1252.front(); }

bool is_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

bool grouped_in_threes(std::string_view whole, char separator) {
    // `split` gives at least one piece, so `front()` is there; an empty text becomes one empty
    // piece, which `is_digits` refuses. With the point, "12.345" passes, "1234.567" and "0.123"
    // fail, and a single group such as "0123" may have any length and a leading 0.
    const auto groups = split(whole, std::string_view(&separator, 1));
    const auto of_three = [](std::string_view group) { return group.size() == 3; };
    return std::ranges::all_of(groups, is_digits) &&
           (groups.size() == 1 || (groups.front().size() <= 3 && !groups.front().starts_with('0') &&
                                   std::all_of(groups.begin() + 1, groups.end(), of_three)));
}

bool is_blank(std::string_view text) {
    return std::ranges::all_of(
        text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// The cast keeps bytes from 0x80 up from becoming negative indexes.
char upper(char c) { return capitals[static_cast<unsigned char>(c)]; }
char lower(char c) { return small_letters[static_cast<unsigned char>(c)]; }
std::string upper(std::string_view text) { return translated(text, capitals); }
std::string lower(std::string_view text) { return translated(text, small_letters); }

std::string upper_ascii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, same_letter);
}

std::string_view trim(std::string_view text) { return trim_left(trim_right(text)); }

std::string_view trim_left(std::string_view text) {
    // A text of blanks alone finds npos; `min` turns that into the end, where `substr` gives an
    // empty view instead of throwing.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string_view trim_right(std::string_view text) {
    // Most of a record is padding, so it pays to take that off a word at a time.
    constexpr std::string_view word = "        ";
    while (text.ends_with(word)) {
        text.remove_suffix(word.size());
    }
    // When only blanks are left, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string pad_right(std::string_view text, std::size_t width, char fill) {
    std::string result(text.substr(0, width));
    result.resize(width, fill);
    return result;
}

std::string pad_left(std::string_view text, std::size_t width, char fill) {
    // Cutting first keeps width - size from wrapping below zero.
    text = text.substr(0, width);
    return std::string(width - text.size(), fill).append(text);
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    // An empty part needs its own test, since its search result is always an empty range and would
    // look like a miss.
    return part.empty() || !std::ranges::search(text, part, same_letter).empty();
}

std::string_view before(std::string_view text, std::string_view mark) {
    // npos as the length takes the whole text, which covers a missing mark.
    return text.substr(0, text.find(mark));
}

std::string_view after(std::string_view text, std::string_view mark) {
    const auto at = text.find(mark);
    return text.substr(at == std::string_view::npos ? text.size() : at + mark.size());
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    // An empty `from` would be found at 0 forever without shortening the text, so the loop must
    // not start.
    for (auto at = text.find(from); !from.empty() && at != text.npos; at = text.find(from)) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    result.append(text);
    return result;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // Each round cuts the piece and its separator off the front, so "a;;b" gives "a", "" and "b".
    // An empty separator gives the whole text as one piece.
    for (auto at = text.find(separator); !separator.empty() && at != text.npos;
         at = text.find(separator)) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.push_back(text);
    return pieces;
}

bool matches_wildcards(std::string_view name, std::string_view pattern) {
    // Taken literally, the pattern would demand a point and miss names without an extension.
    if (pattern == "*.*") {
        return true;
    }
    // On a mismatch the last star takes one more character, and the rest is tried again.
    std::optional<std::pair<std::string_view, std::string_view>> after_star;
    while (!name.empty()) {
        if (pattern.starts_with('*')) {
            pattern.remove_prefix(1);
            // Remembers where to resume. "AAB" against "*AB" matches the first A, fails at the
            // second A against B, then restarts with "AB" against "AB" and fits. A later star
            // replaces this one, as going back to an earlier star could gain nothing.
            after_star = {name, pattern};
        } else if (!pattern.empty() && (pattern[0] == '?' || same_letter(pattern[0], name[0]))) {
            name.remove_prefix(1);
            pattern.remove_prefix(1);
        } else if (after_star) {
            after_star->first.remove_prefix(1);
            std::tie(name, pattern) = *after_star;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left: "AB" fits
    // "AB*" but not "AB?".
    return pattern.find_first_not_of('*') == std::string_view::npos;
}

std::string to_utf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        // No character of the code page lies above U+FFFF, so three bytes are enough. "ü" (0xFC)
        // becomes C3 BC, and the euro sign (0x20AC) becomes E2 82 AC.
        const char32_t code = to_unicode(c);
        if (code < 0x80) {
            utf8 += c;
            continue;
        }
        if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | code >> 6);
        } else {
            utf8 += static_cast<char>(0xE0 | code >> 12);
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return utf8;
}

std::string from_utf8(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        // A valid character outside the code page gives one "?", however many bytes it had; a
        // broken sequence can give several.
        text += take_cp1252(utf8).value_or('?');
    }
    return text;
}

std::optional<std::string> from_utf8_exactly(std::string_view utf8) {
    std::string text;
    while (!utf8.empty()) {
        const auto character = take_cp1252(utf8);
        if (!character) {
            return std::nullopt;
        }
        text += *character;
    }
    return text;
}

bool is_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!take_utf8(bytes)) {
            return false;
        }
    }
    return true;
}

std::string from_cp850(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Below 0x80 both code pages agree, so only the upper half is looked up.
        if (const auto byte = static_cast<unsigned char>(c); byte >= 0x80) {
            c = cp850_upper_half[byte - 0x80U];
        }
    }
    return result;
}

}  // namespace zodovez
