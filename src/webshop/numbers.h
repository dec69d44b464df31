#pragma once

#include <string>
#include <string_view>

namespace zodovez::webshop {

/// The number at the front of the text. A "." counts as the decimal comma unless there is a ",".
double val2(std::string_view text);

/// The amount at the front of a text from a mail, such as "1.234,50 EUR". Where its number holds
/// both a point and a comma, the one that comes last is the decimal separator and the other only
/// separates thousands, as does one that occurs more than once, and points before a comma that no
/// digit follows ("1.299,-"). Thousands separators count only where they group the digits in
/// threes; otherwise, and for a number with a single separator, it reads as `val2`.
double mail_amount(std::string_view text);

/// Rounds at the fifth decimal and then cuts to `nachkommastellen` decimals: 1 to 5, or else 2.
double round2(double number, int nachkommastellen = 2);

/// The digits, commas and points of the text, in their order.
std::string amount_characters(std::string_view text);

/// A VAT rate in brackets, as in "3,19 EUR (19%)", becomes "19,00". Other texts stay.
std::string rate_from_brackets(std::string_view text);

}  // namespace zodovez::webshop
