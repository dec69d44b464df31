#pragma once

#include <optional>
#include <string>

#include "common/context.h"
#include "synchronisation/journal/checksum.h"
#include "synchronisation/journal/journal.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {

struct LineItemFile {
    Path path;
    std::string name;  ///< as both sides call it, such as "DATEN\AUFE2003\02\F000123.DAT"
};

/// When the file was last written; nothing when there is none.
std::optional<DateTime> filezeitdate(const Path& file);

/// The file's time and checksum now. A file so young that it can change again without getting
/// another time is given no time, so that the next scan reads it again.
LineItemState read_line_item_state(Context& context, const Path& file);

/// What scan and merge alike tell records of one of the thirteen tables by.
class Fingerprints {
public:
    /// Throws `unknown_name` when the structure lacks the id, the key number or the date.
    Fingerprints(Context& context, const ExchangedTable& table, const Structure& structure);

    /// Both trimmed and in capitals.
    std::string id(const Record& record) const;
    std::string number(const Record& record) const;
    std::string checksum(const Record& record) const;

    /// Where the record's line items are, if it has any. Nothing for a record that is no dated,
    /// numbered document, and when its number gives no plain file name.
    std::optional<LineItemFile> line_item_file(const Record& record) const;

    /// The journal's row for the record and its line-item file as they are now.
    JournalRow row(const Record& record) const;

private:
    Context& context_;
    const ExchangedTable& table_;
    RecordText content_;
    const Field& id_;
    const Field& key_;
    const Field* date_;
};

}  // namespace zodovez::synchronisation
