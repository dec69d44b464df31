#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::synchronisation {

/// The station table in the hands of the setup program, which holds it for itself.
/// What goes wrong is shown to the user, and the result is then false or nothing.
class StationEditor {
public:
    static std::optional<StationEditor> open(Context& context);

    /// The rows that are not deleted, in stored order, with their positions and memos.
    std::vector<Record> rows() const;
    Record blank_row() const { return table_.blank_record(); }

    /// Writes `row`, with its table lists derived, at `position` or else as a new station, and
    /// gives its position. The station's folders follow a new address.
    std::optional<RecordNumber> save(std::optional<RecordNumber> position, Record row);
    /// Derives the table lists of a stored row, and writes them where they differ.
    bool derive_lists(RecordNumber position);
    /// Asks the user, and then marks the row as deleted.
    bool remove(RecordNumber position);
    /// Drops the removed stations for good. The other rows may get new positions.
    bool pack();

private:
    StationEditor(Context& context, Table table) : context_(context), table_(std::move(table)) {}

    /// The message for the user when an address is malformed or cannot name the station's folders.
    std::optional<std::string> objection_to(const Record& row,
                                            std::optional<RecordNumber> position) const;
    RecordNumber append(const Record& row);
    void overwrite(RecordNumber position, const Record& row);

    Context& context_;
    Table table_;
};

}  // namespace zodovez::synchronisation
