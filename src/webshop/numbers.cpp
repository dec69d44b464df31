#include "webshop/numbers.h"

#include <cmath>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::webshop {

double val2(std::string_view text) { return leading_number(text, contains(text, ",") ? ',' : '.'); }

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
