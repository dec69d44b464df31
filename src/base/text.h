#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/literal.h"

// Every text is code page 1252, one byte a character, unless its name says otherwise.
// A "blank" is the character 32 alone.

namespace zodovez {

inline constexpr std::string_view crlf = "\r\n";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
/// True for letters with and without marks, and for the sharp s.
bool is_letter(char c);
/// True for a text of one or more digits and nothing else.
bool is_digits(std::string_view text);
/// True for an empty text and for one of blanks, tabs and line ends only.
bool is_blank(std::string_view text);
/// True for digits alone, and for digits whose `separator`s stand before groups of three behind a
/// first group of one to three that does not begin with 0: "1.234.567" for the point.
bool grouped_in_threes(std::string_view whole, char separator);

/// Umlauts and accented letters change their case too; the sharp s stays.
char upper(char c);
char lower(char c);
std::string upper(std::string_view text);
std::string lower(std::string_view text);
/// Changes the letters a to z alone, for names that may come from another code page.
std::string upper_ascii(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

/// The trimming functions remove blanks and return a view into their argument.
std::string_view trim(std::string_view text);
std::string_view trim_left(std::string_view text);
std::string_view trim_right(std::string_view text);

/// Exactly `width` characters: the text filled up on that side, or its first `width` characters.
std::string pad_right(std::string_view text, std::size_t width, char fill = ' ');
std::string pad_left(std::string_view text, std::size_t width, char fill = ' ');

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
bool contains_ignoring_case(std::string_view text, std::string_view part);

/// The text in front of the first `mark`; the whole text when there is none.
std::string_view before(std::string_view text, std::string_view mark);
/// The text behind the first `mark`; empty when there is none.
std::string_view after(std::string_view text, std::string_view mark);

/// Replaces from left to right without looking at what was put in. An empty `from` matches nothing.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// The pieces between the separators, empty ones included: always one more than separators.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

template <class Texts>
std::string join(const Texts& pieces, std::string_view separator) {
    std::string result;
    std::string_view gap;
    for (const auto& piece : pieces) {
        result.append(gap).append(piece);
        gap = separator;
    }
    return result;
}

template <class... Texts>
std::string concat(const Texts&... pieces) {
    std::string result;
    (result += ... += pieces);
    return result;
}

/// Whether `name` fits a pattern with `*` and `?`, in any letter case. "*.*" fits every name.
bool matches_wildcards(std::string_view name, std::string_view pattern);

std::string to_utf8(std::string_view text);
/// Malformed bytes and characters that the code page lacks become "?".
std::string from_utf8(std::string_view utf8);
/// Nothing when the text is malformed or holds a character that the code page lacks.
std::optional<std::string> from_utf8_exactly(std::string_view utf8);
bool is_utf8(std::string_view bytes);
/// Line-drawing characters become their nearest likeness.
std::string from_cp850(std::string_view text);

}  // namespace zodovez
