#pragma once

#include <functional>

#include "table/table.h"

// For callers that cannot go on without the write: these throw `locked` where the table refuses.

namespace zodovez {

void append_row(Table& table, const Record& row);
void update_row(Table& table, RecordNumber position, const std::function<void(Record&)>& change);
void remove_row(Table& table, RecordNumber position);

}  // namespace zodovez
