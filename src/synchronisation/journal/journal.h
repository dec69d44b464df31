#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "synchronisation/journal/key_numbers.h"
#include "table/table.h"

// SYNCINFO.DBF: each record as the peer has it, by checksum. See docs/formats/journal.md.

namespace zodovez::synchronisation {

/// All empty when a record has no line-item file.
struct LineItemState {
    Date filedatum;
    std::string filezeit;
    std::string detailsum;
};

struct JournalRow {
    std::string dbank;
    std::string einmalid;
    std::string nummer;
    std::string checksum;
    LineItemState line_items;
};

/// The fields of a journal.
Structure dbstruc();

Path journal_path(const Path& folder);

/// An open journal, for one program alone. It is read once and searched in memory.
class Journal {
public:
    struct Known {
        RecordNumber position = 0;
        std::string checksum;  ///< empty for a row without version, which vouches for nothing
        LineItemState line_items;
    };

    /// Makes an empty journal in `folder`, in place of any that was there.
    static void create(const Path& folder);
    /// Throws when the journal is missing, in use or damaged.
    explicit Journal(const Path& folder);

    /// Null when the journal has no row for the record. Good until the next `write`.
    const Known* find(std::string_view table, std::string_view id) const;
    /// The number of the record's row among those known, from 0 up to `size`; nothing when the
    /// journal has no row for it.
    std::optional<std::size_t> number_of(std::string_view table, std::string_view id) const;
    const Known& known(std::size_t number) const { return known_[number]; }
    std::size_t size() const { return known_.size(); }
    /// Rewrites or appends the rows, and returns when they are on the disk.
    void write(std::span<const JournalRow> rows);

private:
    Table& table();
    /// Writes the journal with the rows anew beside it, and puts it in its place.
    void write_anew(std::span<const JournalRow> rows);
    Known& known_or_new(const JournalRow& row);

    std::optional<Table> table_;  ///< closed only while a new journal takes its place
    Path folder_;
    Path index_;
    bool indexed_ = false;  ///< the index is kept only once something is written
    KeyNumbers keys_;
    std::vector<Known> known_;  ///< by the numbers of their keys
};

/// Whether the journal in `folder` holds a row of another version of the programs.
bool has_foreign_rows(const Path& folder);

/// Gives a journal with other fields than `dbstruc` those fields, and keeps its rows. Warns and
/// gives false when that fails.
bool upgrade_journal(Context& context, const Path& folder);

/// Rows that are on the disk, but in no journal yet.
void save_rows(const Path& file, std::span<const JournalRow> rows);
std::vector<JournalRow> load_rows(const Path& file);

/// Warns that there is no synchronisation without the journal, which could not be `done`.
void warn_of_journal(Context& context, std::string_view code, std::string_view folder,
                     std::string_view done);

}  // namespace zodovez::synchronisation
