/*
 * Prices the articles of an order and writes them down twice. Each entry of the article string
 * becomes an Item, filled from the article table or, where that has no match, from the mail. The
 * Item is then printed by customer_lines for the customer and by summary_lines for the invoicing
 * application, while its price goes into the sum. Both texts therefore show the same unit price,
 * net or gross as the PriceBasis demands.
 */
#include "webshop/booking/items.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "webshop/article_string.h"
#include "webshop/numbers.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t name_width = 45;
constexpr std::size_t amount_width = 8;
// Equals amount_width plus the three characters of " x ", so further lines start right below the
// article's name.
constexpr std::size_t description_indent = 11;
constexpr int price_width = 10;

/// One article with all that its lines show.
struct Item {
    double quantity = 0;
    std::string number{};  ///< empty for an entry without one
    std::string name{};    ///< for the summary
    std::string readable_name{};
    std::vector<std::string> further_lines{};
    double unit_price = 0;
    std::string unit{};
    std::string purchase_price{};
    std::string vat{};
};

/// The rate in a text such as "7", "19,00" or "5.5 %".
std::optional<double> rate_in(std::string_view vat) {
    const std::string_view rate = trim(before(vat, "%"));
    // A comma takes precedence as the decimal mark. "19,00" gives two runs of digits and is a
    // rate; "1.000,5" gives "1.000" and "5", of which the first is not all digits, so there is no
    // rate.
    const auto pieces = split(rate, contains(rate, ",") ? "," : ".");
    if (pieces.size() > 2 || !std::ranges::all_of(pieces, is_digits)) {
        return std::nullopt;
    }
    return val2(rate);
}

/// The mail's price, net or gross as the order needs it.
double mail_price(const ShopSettings& settings, double price, std::string_view vat, bool net) {
    if (net == settings.dnettopreis) {
        return round2(price);
    }
    // At 19 percent the factor is 1.19: a gross 119 becomes a net 100, and a net 100 a gross 119.
    // A text without a readable rate falls back to the default rate of the settings.
    const double factor = (100 + rate_in(vat).value_or(settings.dstsatzart)) / 100;
    return round2(net ? price / factor : price * factor);
}

Item item_from_mail(const ShopSettings& settings, const ArticleEntry& entry, PriceBasis basis) {
    Item item{.quantity = entry.quantity,
              .number = entry.number.empty() ? "" : entry.number_part,
              .name = entry.description.value_or(""),
              .unit = std::string(trim(settings.dsteinheit)),
              .vat = entry.vat.value_or(decimal_text(settings.dstsatzart, 2))};
    // The customer sees the readable form, while the summary keeps the name as the mail spelt it.
    item.readable_name = readable(item.name);
    // Uses the rate set above, so the VAT has to be filled in first.
    item.unit_price = mail_price(settings, entry.price, item.vat, basis.nettorech);
    return item;
}

// Such an entry has a description but only a placeholder for its number. item_from_table then
// takes the number from the article that was found.
bool goes_by_description(const ArticleEntry& entry) {
    return entry.number == no_article_number && entry.description && !entry.description->empty();
}

Item item_from_table(const ShopSettings& settings, const ArticleEntry& entry, PriceBasis basis,
                     const Record& article) {
    const std::string text = article.text("ARTZEILE1");
    const auto lines = memo_lines(text);
    Item item{
        .quantity = entry.quantity,
        .number = goes_by_description(entry) ? article.trimmed("ARTNR") : entry.number_part,
        .name = std::string(trim(lines.front())),
        .unit = article.trimmed("EINHEIT"),
        .purchase_price = aligned_decimal_text(round2(article.number("EKNETTO")), price_width, 2),
        .vat = article.trimmed("MWSTSATZ")};
    item.readable_name = item.name;
    for (const std::string_view line : std::span(lines).subspan(1)) {
        // Lines with "###" stay out of both texts, like blank ones.
        if (!is_blank(line) && !contains(line, "###")) {
            item.further_lines.emplace_back(trim(line));
        }
    }
    // Tier '3' of a net order reads VKNETTO3, so staffel has to be a digit for which the table has
    // a field.
    const std::string tier_field = concat(basis.nettorech ? "VKNETTO" : "VKBRUTTO", basis.staffel);
    // A price of 0 means that the mail names none. The table's price is then only rounded, because
    // the chosen field is already net or gross as needed; a mail price is converted with the
    // article's own VAT rate.
    item.unit_price = entry.price != 0
                          ? mail_price(settings, entry.price, item.vat, basis.nettorech)
                          : round2(article.number(tier_field));
    return item;
}

/// Nothing for an article of which neither the table nor the mail tells more than its number.
std::optional<Item> item_of(const ShopSettings& settings, ArticleCatalogue& catalogue,
                            const ArticleEntry& entry, PriceBasis basis) {
    // Without a number there is nothing to look up, so the mail's data are taken as they are.
    if (entry.number.empty()) {
        return item_from_mail(settings, entry, basis);
    }
    const auto article = goes_by_description(entry)
                             ? catalogue.by_description(readable(*entry.description))
                             : catalogue.by_number(entry.number);
    if (article) {
        return item_from_table(settings, entry, basis, *article);
    }
    return entry.description ? std::optional(item_from_mail(settings, entry, basis)) : std::nullopt;
}

// Right-aligns to eight characters but keeps at least one leading blank: a text of five characters
// gets three, one of ten gets one. Entries without an article number are not padded.
std::string amount_text(const Item& item, double amount) {
    const std::string text = decimal_text(amount, 2);
    return item.number.empty() ? text : pad_left(text, std::max(amount_width, text.size() + 1));
}

std::string customer_lines(const Item& item, std::string_view currency) {
    std::string lines =
        concat(amount_text(item, item.quantity), " x ", pad_right(item.readable_name, name_width),
               " ", currency, " ", amount_text(item, item.unit_price * item.quantity), " ", crlf);
    for (const std::string& line : item.further_lines) {
        lines +=
            concat(std::string(description_indent, ' '), pad_right(line, name_width), " ", crlf);
    }
    return concat(lines, crlf);
}

// The bar separates the columns, so a bar in the name is replaced or it would shift the columns
// after it. The further lines follow without separators.
std::string summary_lines(const Item& item) {
    std::string lines = concat(amount_text(item, item.quantity), " | ", item.number, " | ",
                               replace_all(item.name, "|", "-"), "|",
                               aligned_decimal_text(item.unit_price, price_width, 2), "|",
                               item.unit, "|", item.purchase_price, "|", item.vat, crlf);
    for (const std::string& line : item.further_lines) {
        lines += concat(line, crlf);
    }
    return lines;
}

}  // namespace

std::optional<char> tier_named(std::string_view text) {
    const std::string_view tier = trim(text);
    // The length is tested first because the comparison is alphabetical: "12" also lies between
    // "1" and "5".
    return tier.size() == 1 && tier >= "1" && tier <= "5" ? std::optional(tier.front())
                                                          : std::nullopt;
}

Items take_bestell_artikel(Shop& shop, ArticleCatalogue& catalogue, std::string_view articles,
                           PriceBasis basis) {
    const std::string currency = pad_right(trim(shop.office.text("waehrung")), 3);
    Items items;
    while (!articles.empty()) {
        const ArticleEntry entry = read_article_entry(take_piece(articles, ";"));
        // Dropped without a trace in the texts, the sum or left_out.
        if (entry.quantity <= 0) {
            continue;
        }
        if (const auto item = item_of(shop.settings, catalogue, entry, basis)) {
            // Adds the unrounded product, whereas the customer's line shows it with two decimals.
            items.summe += item->unit_price * item->quantity;
            items.text += customer_lines(*item, currency);
            items.ergebnis2 += summary_lines(*item);
        } else {
            items.left_out.push_back(entry.number);
        }
        shop.context.ui.repaint();
    }
    return items;
}

}  // namespace zodovez::webshop
