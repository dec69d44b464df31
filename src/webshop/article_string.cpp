/*
 * Turns an ordered article into one entry of marked text and takes such an entry apart again. The
 * writer puts number, description, quantity, price and rate in a fixed order, and first replaces
 * the marks in the values that could mislead the reader. The reader cuts at the same marks, so
 * both sides have to change together.
 */
#include "webshop/article_string.h"

#include <algorithm>

#include "base/text.h"
#include "webshop/numbers.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::string_view entry_mark = "artnr";
constexpr std::string_view description_mark = "§"_1252;
constexpr std::string_view semicolon_mark = "{1}";
constexpr std::string_view vat_begin = "(((";
constexpr std::string_view vat_end = ")))";

// The bracket marks go first and as a whole, each for a single "-"; after that every separator is
// replaced one for one, so "a;b" becomes "a-b".
std::string defused(std::string_view value, std::string_view separators) {
    std::string result = replace_each(value, {{vat_begin, "-"}, {vat_end, "-"}});
    std::ranges::replace_if(
        result, [&](char c) { return separators.find(c) != std::string_view::npos; }, '-');
    return result;
}

}  // namespace

std::string article_entry(const OrderedArticle& article) {
    std::string entry = concat(entry_mark, defused(article.number, "#~§;"_1252));
    if (article.description) {
        entry += description_mark;
        // The ";" is not among the separators here, so it survives for this step: "rot;blau" is
        // written as "rot{1}blau", while in a number it would become "-".
        entry += replace_all(defused(*article.description, "#~§"_1252), ";", semicolon_mark);
    }
    entry += "#" + defused(article.quantity, "~;");
    if (const std::string price = amount_characters(article.price); !price.empty()) {
        entry += "~" + price;
    }
    if (!article.vat.empty()) {
        entry += concat(vat_begin, article.vat, vat_end);
    }
    return entry + ";";
}

ArticleEntry read_article_entry(std::string_view entry) {
    ArticleEntry result;
    std::string rest(entry);
    if (const std::string_view block = after(entry, vat_begin); contains(block, vat_end)) {
        std::string_view rate = before(block, vat_end);
        // Brackets at the end of the quantity run into the mark, and are no part of the rate.
        rate.remove_prefix(std::min(rate.find_first_not_of('('), rate.size()));
        result.vat = rate;
        // The rate is cut out without the stray brackets. "artnr7#2((((19)))" gives the rate "19"
        // and leaves "artnr7#2(", so the quantity keeps its own bracket.
        rest = replace_all(entry, concat(vat_begin, rate, vat_end), "");
    }
    const std::string_view name = trim(before(rest, "#"));
    result.number_part = name;
    if (contains(name, description_mark)) {
        result.number_part = upper(before(name, description_mark));
        result.description = trim(after(name, description_mark));
    }
    // The first five characters are dropped without a look at what they are. A part no longer than
    // that leaves the number empty.
    if (result.number_part.size() > entry_mark.size()) {
        result.number = trim(std::string_view(result.number_part).substr(entry_mark.size()));
    }
    const std::string_view amounts = after(rest, "#");
    // The comma of a price must not turn the point of "1.5" into the end of the quantity.
    result.quantity = mail_amount(before(amounts, "~"));
    result.price = mail_amount(after(amounts, "~"));
    return result;
}

std::string readable(std::string_view description) {
    return replace_all(description, semicolon_mark, ";");
}

}  // namespace zodovez::webshop
