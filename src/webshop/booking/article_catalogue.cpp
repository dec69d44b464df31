/*
 * Keeps positions in memory, not records, and reads each hit from the table by its position. The
 * constructor gathers the positions of all numbers, and the first search by text those of all text
 * beginnings. Neither index is built twice, so articles added later are not found.
 */
#include "webshop/booking/article_catalogue.h"

#include <algorithm>

#include "base/text.h"
#include "webshop/tables.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t kept_characters = 60;

}  // namespace

ArticleCatalogue::ArticleCatalogue(Context& context)
    : context_(context), table_(Table::open(context.folder / article_table, Access::read_only)) {
    const Field& number = table_.field("ARTNR");
    for (const Record& article : table_.records()) {
        // `try_emplace` leaves an existing entry alone, so of two articles with the same number
        // the earlier one stays.
        numbers_.try_emplace(upper(article.trimmed(number)), article.position());
        context_.ui.repaint();
    }
}

std::optional<Record> ArticleCatalogue::by_number(std::string_view number) {
    const auto found = numbers_.find(upper(trim(number)));
    return found == numbers_.end() ? std::nullopt : std::optional(table_.read(found->second));
}

std::optional<Record> ArticleCatalogue::by_description(std::string_view description) {
    const std::string wanted = upper(description);
    auto known = descriptions_.find(wanted);
    if (known == descriptions_.end()) {
        // A search without a hit is kept too, as an empty value, and is not repeated.
        known = descriptions_.emplace(wanted, first_beginning_with(wanted)).first;
    }
    return known->second ? std::optional(table_.read(*known->second)) : std::nullopt;
}

std::optional<RecordNumber> ArticleCatalogue::first_beginning_with(const std::string& capitals) {
    const std::string key = capitals.substr(0, kept_characters);
    const auto& beginnings = text_beginnings();
    std::optional<RecordNumber> first;
    // Position 0 sorts before any article, so this starts at the first entry with the key. Entries
    // are in order of text, so the lowest position can come last and all candidates are looked at.
    for (auto candidate = std::ranges::lower_bound(beginnings, TextBeginning(key, 0));
         candidate != beginnings.end() && candidate->first.starts_with(key); ++candidate) {
        const RecordNumber position = candidate->second;
        // The memo is read only for an earlier candidate and a description of more than 60
        // characters. Of 70, the index settles the first 60 and the memo the rest.
        if ((!first || position < *first) &&
            (key == capitals ||
             upper(table_.read(position).text("ARTZEILE1")).starts_with(capitals))) {
            first = position;
        }
    }
    return first;
}

const std::vector<ArticleCatalogue::TextBeginning>& ArticleCatalogue::text_beginnings() {
    if (!text_beginnings_) {
        const Field& text = table_.field("ARTZEILE1");
        std::vector<TextBeginning> beginnings;
        for (const Record& article : table_.records()) {
            beginnings.emplace_back(upper(article.text(text).substr(0, kept_characters)),
                                    article.position());
            context_.ui.repaint();
        }
        std::ranges::sort(beginnings);
        text_beginnings_ = std::move(beginnings);
    }
    return *text_beginnings_;
}

}  // namespace zodovez::webshop
