/*
 * Splits, wraps and tidies text for the shop code. The functions that only cut return views into
 * the caller's text, which must outlive them; those that change characters return strings of their
 * own.
 */
#include "webshop/words.h"

#include <algorithm>

#include "base/text.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t memo_width = 39;
constexpr std::size_t most_leading_line_ends = 1000;

}  // namespace

std::size_t numtoken(std::string_view text, std::string_view separator) {
    return split(text, separator).size();
}

std::string_view token(std::string_view text, std::string_view separator, std::size_t number) {
    // Splits the whole text on each call, so take_piece is the cheaper way to walk through all
    // pieces.
    const auto pieces = split(text, separator);
    return number >= 1 && number <= pieces.size() ? pieces[number - 1] : std::string_view();
}

std::string_view take_piece(std::string_view& rest, std::string_view separator) {
    const std::string_view piece = before(rest, separator);
    // The last piece has no separator behind it, and removing more than `rest` holds would be
    // undefined. From "a;b" come "a", then "b", and `rest` ends empty.
    rest.remove_prefix(std::min(rest.size(), piece.size() + separator.size()));
    return piece;
}

std::string_view first_line(std::string_view text) {
    return trim(text.substr(0, text.find_first_of(crlf)));
}

std::string_view without_leading_line_ends(std::string_view text) {
    return text.substr(
        std::min({text.find_first_not_of(crlf), text.size(), most_leading_line_ends}));
}

std::vector<std::string_view> memo_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : split(text, crlf)) {
        while (line.size() > memo_width) {
            // The search includes index 39, so a blank right behind 39 characters still lets them
            // all stay on one line. A blank at index 0 does not count, as cutting there would give
            // an empty line.
            const std::size_t blank = line.rfind(' ', memo_width);
            const bool at_blank = blank != std::string_view::npos && blank > 0;
            lines.push_back(line.substr(0, at_blank ? blank : memo_width));
            line.remove_prefix(at_blank ? blank + 1 : memo_width);
        }
        // Pushed even when empty, which keeps the blank lines of the text.
        lines.push_back(line);
    }
    return lines;
}

std::string single_spaced(std::string_view text) {
    std::string result(trim(text));
    result.erase(std::unique(result.begin(), result.end(),
                             [](char a, char b) { return a == ' ' && b == ' '; }),
                 result.end());
    return result;
}

std::string join_words(std::initializer_list<std::string_view> words) {
    std::string result;
    for (const std::string_view word : words) {
        if (!trim(word).empty()) {
            result.append(result.empty() ? "" : " ").append(trim(word));
        }
    }
    return result;
}

std::string replace_each(std::string_view text, std::initializer_list<Replacement> replacements) {
    std::string result(text);
    // The order of the pairs matters: country_list needs its commas turned into semicolons before
    // doubled ones are merged.
    for (const auto& [from, to] : replacements) {
        result = replace_all(result, from, to);
    }
    return result;
}

std::string namenkonv(std::string_view text) {
    std::string name(trim(text));
    // Mixed case is taken as intended and kept. "ANNA-LENA BERG" goes on and becomes "Anna-Lena
    // Berg".
    if (name != upper(name) && name != lower(name)) {
        return name;
    }
    bool word_begins = true;
    for (char& c : name) {
        c = word_begins ? upper(c) : lower(c);
        word_begins = c == ' ' || c == '-';
    }
    return name;
}

}  // namespace zodovez::webshop
