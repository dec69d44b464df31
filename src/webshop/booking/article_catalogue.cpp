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
    const std::string key = wanted.substr(0, kept_characters);
    const auto& beginnings = text_beginnings();
    std::optional<RecordNumber> first;
    for (auto candidate = std::ranges::lower_bound(beginnings, TextBeginning(key, 0));
         candidate != beginnings.end() && candidate->first.starts_with(key); ++candidate) {
        const RecordNumber position = candidate->second;
        if ((!first || position < *first) &&
            upper(table_.read(position).text("ARTZEILE1")).starts_with(wanted)) {
            first = position;
        }
    }
    return first ? std::optional(table_.read(*first)) : std::nullopt;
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
