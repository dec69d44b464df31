#pragma once

#include <optional>
#include <string_view>

#include "table/table.h"

namespace zodovez {

/// The record whose key number is `number`, both trimmed and in capitals. Searches the table's
/// first tag, which bears the name of the key field.
std::optional<RecordNumber> exist_nummer_in_db(const Table& table, std::string_view number);

/// Whether any field of `stored` differs from the field of that name in `edited`.
bool check_scatter_change(const Record& stored, const Record& edited);

}  // namespace zodovez
