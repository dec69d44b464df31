/*
 * Formats and rounds amounts and converts prices between euro and the national currency.
 * Currency::of gathers the settings and the file's currency once; the conversions then work from
 * that value alone.
 */
#include "datanorm/prices/amounts.h"

#include <array>
#include <cmath>

#include "base/decimal.h"
#include "base/text.h"
#include "common/settings.h"

namespace zodovez::datanorm {
namespace {

/// How many blanks go in front of a text, by its length.
using Indents = std::array<std::size_t, 11>;

// The longer the text, the fewer blanks: in konbetrag a text of 5 characters such as 12.50 gets
// 12, one of 6 gets 10. Texts of 11 characters or more lie beyond the table and get none.
std::string indented(double number, const Indents& indents) {
    std::string text = decimal_text(number, 2);
    return text.insert(0, text.size() < indents.size() ? indents[text.size()] : 0, ' ');
}

/// Read with a comma alone, "1.95583" would pass for 1.
double number_with_comma_or_point(std::string_view text) {
    return leading_number(text, contains(text, ",") ? ',' : '.');
}

}  // namespace

std::string konbetrag(double amount) {
    return indented(amount, {0, 0, 0, 16, 14, 12, 10, 8, 6, 3, 1});
}

std::string konbestand(double quantity) {
    return indented(quantity, {0, 0, 0, 0, 14, 11, 9, 7, 5, 2, 0});
}

double round2(double number) { return std::trunc(round_decimal(number * 1e5, 0) / 1000) / 100; }

// "16,0 %" gives 16, while an empty text or "-5" gives nothing. A rate of 0 is a value and differs
// from nothing.
std::optional<double> tax_rate_in(std::string_view text) {
    text = trim(text);
    if (text.empty() || !is_digit(text.front())) {
        return std::nullopt;
    }
    return number_with_comma_or_point(text);
}

Currency Currency::of(const Places& places, std::string_view waehrung) {
    Settings settings(places);
    const auto arteuro = settings.read_init("arteuro");
    const double rate = number_with_comma_or_point(settings.text("eurokurs"));
    // Only a stored false switches euro off; a setting of another type counts as true. A rate of
    // zero or less is dropped, so the divisions below never meet a zero.
    return {.arteuro = !std::holds_alternative<bool>(arteuro) || std::get<bool>(arteuro),
            .natwaehrung = settings.text("natwaehrung"),
            .eurokurs = rate > 0 ? std::optional(rate) : std::nullopt,
            .file_in_euro = upper(trim(waehrung)).starts_with("EUR")};
}

double Currency::converted(double price) const {
    if (!needs_conversion()) {
        return price;
    }
    // At a rate of 1.95583, a national price of 19.5583 becomes 10 euro. value() throws when there
    // is no rate, so a price never passes unconverted.
    return arteuro ? price / eurokurs.value() : price * eurokurs.value();
}

std::optional<double> Currency::in_other(double amount) const {
    if (!eurokurs) {
        return std::nullopt;
    }
    // The opposite direction to converted(): 10 euro become 19.5583 in national currency.
    return arteuro ? amount * *eurokurs : amount / *eurokurs;
}

}  // namespace zodovez::datanorm
