#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::webshop {

/// Finds articles in DATA003 without a scan for each, and without relying on any of its tags.
/// Letter case does not count, and of several that fit, the first in the table is given.
class ArticleCatalogue {
public:
    /// Throws when the table cannot be opened.
    explicit ArticleCatalogue(Context& context);

    std::optional<Record> by_number(std::string_view number);
    /// The article whose text begins with the description.
    std::optional<Record> by_description(std::string_view description);

private:
    /// The first characters of an article's text, in capitals, and where the article stands.
    using TextBeginning = std::pair<std::string, RecordNumber>;

    std::optional<RecordNumber> first_beginning_with(const std::string& capitals);
    const std::vector<TextBeginning>& text_beginnings();

    Context& context_;
    Table table_;
    std::unordered_map<std::string, RecordNumber> numbers_;
    /// Sorted. Made when first needed, since that reads every memo.
    std::optional<std::vector<TextBeginning>> text_beginnings_;
    /// A short description fits much of the table, and a mail can repeat it without end.
    std::unordered_map<std::string, std::optional<RecordNumber>> descriptions_;
};

}  // namespace zodovez::webshop
