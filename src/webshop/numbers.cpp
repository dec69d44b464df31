#include "webshop/numbers.h"

#include <algorithm>
#include <cmath>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::webshop {

constexpr auto npos = std::string_view::npos;

double val2(std::string_view text) { return leading_number(text, contains(text, ",") ? ',' : '.'); }

double mail_amount(std::string_view text) {
    text = trim_left(text);
    const std::size_t sign = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    // A separator belongs to the number only when a digit follows, so that a full stop behind
    // the amount decides nothing, also once a text was cut down to its digits: "4,90.".
    const auto separates = [&](std::size_t at) {
        return (text[at] == ',' || text[at] == '.') && at + 1 < text.size() &&
               is_digit(text[at + 1]);
    };
    std::size_t end = sign;
    while (end < text.size() && (is_digit(text[end]) || separates(end))) {
        ++end;
    }
    const std::string_view number = text.substr(0, end);
    const auto comma = number.rfind(','), point = number.rfind('.');
    char decimal = '\0', thousands = '\0';
    if (comma != npos && point != npos) {
        decimal = comma > point ? ',' : '.';
        thousands = comma > point ? '.' : ',';
    } else if (const char one = comma != npos ? ',' : '.'; std::ranges::count(number, one) > 1) {
        // A number has one decimal separator, so one that occurs twice separates thousands.
        thousands = one;
    } else if (point != npos && text.substr(end).starts_with(',')) {
        // The comma of a whole amount, as in "1.299,-", has no digit behind it.
        decimal = ',';
        thousands = '.';
    } else {
        return val2(number);
    }
    const std::size_t decimal_at = decimal == '\0' ? npos : number.rfind(decimal);
    std::string whole(number.substr(sign, std::min(decimal_at, number.size()) - sign));
    // Separators that do not group the digits in threes are no thousands separators, and the
    // number is read as it stands: "4,9019,00" is what is left of "4,90 EUR inkl. 19,00 %".
    if (!grouped_in_threes(whole, thousands)) {
        return val2(number);
    }
    std::erase(whole, thousands);
    const std::string_view fraction =
        decimal_at == npos ? std::string_view() : number.substr(decimal_at + 1);
    return val2(concat(number.substr(0, sign), whole, ",", fraction));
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
