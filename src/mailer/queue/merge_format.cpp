#include "mailer/queue/merge_format.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

constexpr double largest_count = 65'535;

std::size_t count_in(std::string_view text) {
    return static_cast<std::size_t>(std::clamp(leading_number(text), 0.0, largest_count));
}

std::string with_decimals(std::string value, std::size_t decimals) {
    if (trim(value).size() > 2 && value[value.size() - 3] == '.' && !contains(value, ",")) {
        std::ranges::replace(value, '.', ',');
    }
    return concat(before(value, ","), ",", pad_right(after(value, ","), decimals, '0'));
}

std::string grouped(std::string_view number) {
    std::string text = replace_all(trim(number), ".", "");
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    for (std::size_t end = before(text, ",").size(); end > sign + 3; end -= 3) {
        text.insert(end - 3, ".");
    }
    return text;
}

std::string blanks_short_of(std::string_view text, std::size_t width) {
    return std::string(width - std::min(width, text.size()), ' ');
}

std::string with_code(char code, std::string_view text, std::size_t width) {
    switch (code) {
        case '7':
            return text.find_first_not_of("0123456789,.- ") == std::string_view::npos
                       ? grouped(text)
                       : std::string(text);
        case '1':
            return upper(text);
        case '2':
            return lower(text);
        case '3':
            return concat(trim(text), blanks_short_of(trim(text), width));
        case '4':
            return concat(blanks_short_of(trim(text), width), trim(text));
        case '5':
            return std::string(trim(text));
        case '6':
            return leading_number(text) == 0 ? std::string(text.size(), ' ') : std::string(text);
        default:
            return std::string(leading_number(text) == 0 ? removal_mark : text);
    }
}

char with_separators_swapped(char c) { return c == ',' || c == '#' ? '.' : c == '.' ? ',' : c; }

}  // namespace

std::string formatted_field(std::string_view value, std::string_view format) {
    const std::size_t given_width = count_in(before(format, ","));
    const std::size_t width = given_width > 0 ? given_width : trim(value).size();
    const std::size_t decimals = count_in(before(after(format, ","), ","));
    const std::string_view given_codes = after(after(format, ","), ",");
    const std::string codes = given_codes.empty() ? "4" : upper(given_codes);

    std::string text(value);
    if (decimals > 0) {
        text = with_decimals(text, decimals);
    }
    for (const char code : std::string_view("71234568")) {
        if (codes.find(code) != std::string::npos) {
            text = with_code(code, text, width);
        }
    }
    text += blanks_short_of(text, width);
    if (contains(codes, "9") && !text.empty()) {
        text += ' ';
    }
    if (contains(codes, "U")) {
        std::ranges::transform(text, text.begin(), with_separators_swapped);
    }
    return text;
}

}  // namespace zodovez::mailer
