#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"
#include "synchronisation/record_batch.h"
#include "synchronisation/run.h"

// From a folder of exported files to packages, and from their part tables back to whole tables.

namespace zodovez::synchronisation {

/// "007"
std::string three_digits(int number);

/// The package folder "MAIL007" in `folder`.
Path package_folder(const Path& folder, int number);

/// Makes a table of the exchange's own, as scratch, and takes its records in their order. When they
/// would make its file larger than `limit`, they go into part tables beside it, and it stays empty.
class TableParts {
public:
    /// For `rows` records. Throws when the table cannot be made.
    TableParts(Context& context, const Path& file, const Structure& structure, std::uint64_t rows,
               std::uint64_t limit);

    /// That of the table as it was made.
    const Structure& structure() const { return structure_; }
    void add(Record record);
    /// Writes what still waits. Throws `locked` when a table does not take it.
    void finish();

private:
    void begin_part();

    Context& context_;
    std::optional<Table> whole_;  ///< open while it takes the records itself
    Path file_;
    Structure structure_;
    std::uint64_t rows_per_part_ = 0;  ///< 0 while the table is not split
    std::uint64_t rows_in_part_ = 0;
    int parts_ = 0;
    std::optional<Table> part_;
    std::optional<RecordBatch> batch_;
};

/// Packs the files of the folder into package folders, and deletes them; the packages are on the
/// disk once the folder is flushed. False, with nothing changed, when they are too much for one
/// transfer.
bool aufteil_anlagen(Run& run, const Path& folder);

/// Appends the part tables of the folder to their table, in order, and deletes them. A damaged one
/// is logged and left out.
void join_parts(Context& context, const Path& folder);

/// Whether the failure lies in a file's content, so that trying again later is of no use.
bool is_damage(const Error& error);

/// Runs a step on received files. When they prove damaged, logs that and gives false; any other
/// failure is passed on.
template <class Step>
bool unless_damaged(Context& context, Step&& step) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        if (!is_damage(error)) {
            throw;
        }
        errhand(context, error);
        return false;
    }
}

}  // namespace zodovez::synchronisation
