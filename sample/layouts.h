#pragma once

#include <string_view>
#include <vector>

#include "table/table.h"

namespace zodovez::sample {

/// How the invoicing application lays out one of its tables, as far as we can guess.
struct Layout {
    Structure structure;
    std::vector<Tag> tags;
};

Layout layout_of(std::string_view table_name);

/// The fields of a postal address, as customers and suppliers have them.
std::vector<Field> address_fields();

Structure line_item_structure();

}  // namespace zodovez::sample
