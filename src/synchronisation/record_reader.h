#pragma once

#include <optional>

#include "table/table.h"

namespace zodovez::synchronisation {

/// Reads records by position, and many at a time for as long as the positions follow each other.
class RecordReader {
public:
    explicit RecordReader(const Table& table) : table_(table) {}

    /// As `Table::read`, but the record may have been fetched along with the one before it.
    Record read(RecordNumber position);

private:
    const Table& table_;
    RecordNumber previous_ = 0;
    std::optional<Cursor> cursor_;  ///< stands on `previous_`
};

}  // namespace zodovez::synchronisation
