#pragma once

#include <string>
#include <string_view>

#include "table/table.h"

// Form texts. A field list is made of entries "[name=value];", and a placeholder is "[name]" or
// "[name,width,decimals,codes]". docs/formats/merge-fields.md has the details.

namespace zodovez::mailer {

/// Fills the placeholders of the listed fields and drops every line that holds "<<NOT>>".
std::string serienfelder2(std::string_view text, std::string_view field_list);

/// Fills a template. Its detail lines are repeated for each record of `table`, if there is one, in
/// stored order or in that of `order`.
std::string serienfelder(std::string_view text, std::string_view field_list,
                         const Table* table = nullptr, const Tag* order = nullptr);

}  // namespace zodovez::mailer
