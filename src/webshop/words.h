#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Cutting texts into pieces, lines and words, and tidying them. Each takes one walk over the text,
// however long a mail may be.

namespace zodovez::webshop {

/// The number of pieces between the separators: one more than there are separators.
std::size_t numtoken(std::string_view text, std::string_view separator);
/// The piece of that number, counted from 1; empty when there is none.
std::string_view token(std::string_view text, std::string_view separator, std::size_t number);

/// Takes the text up to `separator` off the front of `rest`, and the separator with it.
std::string_view take_piece(std::string_view& rest, std::string_view separator);
/// The text in front of its first carriage return or line feed, trimmed.
std::string_view first_line(std::string_view text);
/// The text without the line ends at its front, of which 1000 characters go at most.
std::string_view without_leading_line_ends(std::string_view text);
/// The lines of a memo as it is laid out 39 characters wide.
std::vector<std::string_view> memo_lines(std::string_view text);

/// The trimmed text with every run of blanks made one blank.
std::string single_spaced(std::string_view text);
/// The words that are not empty, trimmed and joined by blanks.
std::string join_words(std::initializer_list<std::string_view> words);

using Replacement = std::pair<std::string_view, std::string_view>;
/// Makes the replacements one after the other, each on the result of the one before.
std::string replace_each(std::string_view text, std::initializer_list<Replacement> replacements);

/// Gives a name that is wholly in capitals or wholly in small letters its usual form. Trims.
std::string namenkonv(std::string_view text);

}  // namespace zodovez::webshop
