#include "webshop/numbers.h"

#include <algorithm>
#include <cmath>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::webshop {

double val2(std::string_view text) { return leading_number(text, contains(text, ",") ? ',' : '.'); }

double mail_amount(std::string_view text) {
    text = trim_left(text);
    std::size_t end = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    // A separator belongs to the number only when a digit follows, so that a full stop behind
    // the amount decides nothing, also once a text was cut down to its digits: "4,90.".
    const auto separates = [&](std::size_t at) {
        return (text[at] == ',' || text[at] == '.') && at + 1 < text.size() &&
               is_digit(text[at + 1]);
    };
    while (end < text.size() && (is_digit(text[end]) || separates(end))) {
        ++end;
    }
    std::string number(text.substr(0, end));
    const auto comma = number.rfind(','), point = number.rfind('.');
    if (comma != std::string::npos && point != std::string::npos) {
        std::erase(number, comma > point ? '.' : ',');
    }
    // A number has one decimal separator, so one that occurs twice separates thousands.
    for (const char separator : {',', '.'}) {
        if (std::ranges::count(number, separator) > 1) {
            std::erase(number, separator);
        }
    }
    return val2(number);
}

double round2(double number, int nachkommastellen) {
    const int decimals = nachkommastellen >= 1 && nachkommastellen <= 5 ? nachkommastellen : 2;
    // Whole hundred-thousandths are exact in a double, so cutting them cannot lose a cent.
    const double units = std::round(round_decimal(number, 5) * 1e5);
    return std::trunc(units / std::pow(10, 5 - decimals)) / std::pow(10, decimals);
}

std::string amount_characters(std::string_view text) {
    std::string amount(text);
    std::erase_if(amount, [](char c) { return !is_digit(c) && c != ',' && c != '.'; });
    return amount;
}

std::string rate_from_brackets(std::string_view text) {
    if (!contains(text, "%)") || !contains(text, "(")) {
        return std::string(text);
    }
    std::string inside(after(text, "("));
    std::erase_if(inside, [](char c) { return c == '(' || c == ')' || c == '%'; });
    const std::string_view rate = trim(inside);
    if (rate.empty() || contains(rate, ",")) {
        return std::string(rate);
    }
    return contains(rate, ".") ? replace_all(rate, ".", ",") : concat(rate, ",00");
}

}  // namespace zodovez::webshop
