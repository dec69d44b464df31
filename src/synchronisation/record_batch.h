#pragma once

#include <vector>

#include "table/table.h"

namespace zodovez::synchronisation {

/// Appends many records to a table of the exchange's own, a few hundred at a time.
class RecordBatch {
public:
    explicit RecordBatch(Table& table) : table_(table) {}

    void add(Record record);
    /// Appends those that still wait. Throws `locked` when the table does not take them.
    void finish();

private:
    Table& table_;
    std::vector<Record> waiting_;
};

}  // namespace zodovez::synchronisation
