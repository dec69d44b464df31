/*
 * Stores computed prices in an article record and derives markups, gross prices and price texts
 * from them. The constructor looks up the fields once and keeps references, so that the write
 * steps need no search by name for each article. write_net has to run before write_gross on a
 * record, as the gross prices are calculated from the net prices that the record then holds. Both
 * stop at the first price that does not fit its field and leave the record partly written.
 */
#include "datanorm/prices/price_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/decimal.h"

namespace zodovez::datanorm {
namespace {

constexpr int sales_levels = 5;
constexpr double highest_markup = 999999;

constexpr std::string_view single_fields[] = {"BERECH",     "AUFSCH",     "EURO",
                                              "WAEHRUNG",   "EMPVKPREIS", "EKNETTO",
                                              "KALKUPREIS", "CNEKNETTO",  "CAEKNETTO"};
constexpr std::string_view level_fields[] = {"VKNETTO",   "VKBRUTTO",  "STAFFEL",  "CNVKNETTO",
                                             "CNVKBRUTT", "CAVKNETTO", "CAVKBRUTT"};

bool store(Record& article, const Field& field, double number) {
    if (!fits(field, number)) {
        return false;
    }
    article.set_number(field, number);
    return true;
}

/// In percent; 0 where there is none that makes sense.
double markup_of(double price, double calculation, const Field& field) {
    const double markup = calculation != 0 ? price * 100 / calculation - 100 : 0;
    // Example: a price of 120 on a calculation price of 80 gives 120 * 100 / 80 - 100 = 50
    // percent. Unlike a price, a markup that does not fit becomes 0 and does not make the write
    // fail.
    return markup <= highest_markup && fits(field, markup) ? markup : 0;
}

}  // namespace

bool is_price_field(std::string_view name) {
    // A last character from 1 to 5 marks a field of a sales level: "VKNETTO3" is looked up as
    // "VKNETTO". Any other name has to match a single field in full.
    if (name.empty() || name.back() < '1' || name.back() > '0' + sales_levels) {
        return std::ranges::count(single_fields, name) != 0;
    }
    return std::ranges::count(level_fields, name.substr(0, name.size() - 1)) != 0;
}

PriceWriter::PriceWriter(const Structure& structure, Currency currency)
    : currency_(std::move(currency)),
      purchase_{structure.field("EKNETTO"), structure.field("CNEKNETTO"),
                structure.field("CAEKNETTO")},
      calculation_(structure.field("KALKUPREIS")) {
    for (const std::string_view name : price_fields) {
        prices_.push_back(&structure.field(name));
    }
    for (int level = 1; level <= sales_levels; ++level) {
        const auto field = [&](std::string_view stem) -> const Field& {
            return structure.field(fmt::format("{}{}", stem, level));
        };
        levels_.push_back({{field("VKNETTO"), field("CNVKNETTO"), field("CAVKNETTO")},
                           {field("VKBRUTTO"), field("CNVKBRUTT"), field("CAVKBRUTT")},
                           field("STAFFEL")});
    }
}

bool PriceWriter::write_net(Record& article, const Prices& prices) const {
    for (std::size_t row = 0; row < prices.size(); ++row) {
        const Field& field = *prices_[row];
        // The conversion starts from the value read back, so a price has to fit its field both
        // before and after it.
        if (!store(article, field, prices[row]) ||
            (currency_.needs_conversion() &&
             !store(article, field, currency_.converted(article.number(field))))) {
            return false;
        }
    }
    write_texts(article, purchase_);
    // Read only after the loop, when the calculation price and the net prices are stored in the
    // same currency.
    const double calculation = article.number(calculation_);
    for (const SalesLevel& level : levels_) {
        write_texts(article, level.net);
        article.set_number(level.markup,
                           markup_of(article.number(level.net.number), calculation, level.markup));
    }
    return true;
}

bool PriceWriter::write_gross(Record& article, double tax_rate) const {
    for (const SalesLevel& level : levels_) {
        // Example: a net price of 50 at a tax rate of 16 gives 50 * 116 / 100 = 58.
        const double gross = article.number(level.net.number) * (100 + tax_rate) / 100;
        if (!store(article, level.gross.number, gross)) {
            return false;
        }
        write_texts(article, level.gross);
    }
    return true;
}

void PriceWriter::write_texts(Record& article, const Amount& amount) const {
    const double own = round2(article.number(amount.number));
    const auto other = currency_.in_other(own);
    article.set_text(amount.own_text, konbetrag(own));
    // The text is emptied where there is no other amount, so that none from an earlier price stays
    // behind.
    article.set_text(amount.other_text, other ? konbetrag(*other) : "");
}

}  // namespace zodovez::datanorm
