/*
 * Copies changed records into tables for a peer and gives back the journal rows that describe
 * them. export_changes shares one quota among the tables in their order and passes each share to a
 * single Export object. That object gathers journal rows, line item files and the list of their
 * names over all tables. finish comes last and once, since it writes the list and moves the rows
 * out.
 */
#include "synchronisation/packages/export.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/journal/fingerprints.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/record_reader.h"
#include "synchronisation/stations/peer_folders.h"

namespace zodovez::synchronisation {
namespace {

class Export {
public:
    Export(Run& run, std::string_view synchrokey, const Path& folder)
        : context_(run.context),
          limit_(run.limits.maxdatgroesse),
          synchrokey_(synchrokey),
          folder_(folder) {}

    void add(const Changes& changes, std::span<const RecordNumber> positions) {
        const Fingerprints prints(context_, *changes.kind, changes.table.structure());
        TableParts copies = create_table(changes, positions.size());
        // Maps to the structure of the table as made, not to that of the source, since the copies
        // are built on it.
        const FieldMap fields(changes.table.structure(), copies.structure());
        const Field* mark = copies.structure().find("SYNCHROKEY");
        RecordReader reader(changes.table);
        rows_.reserve(rows_.size() + positions.size());
        for (const RecordNumber position : positions) {
            context_.ui.repaint();
            // Row and copy come from one reading, so the journal says what the peer really gets.
            Record record = reader.read(position);
            record.load_memos();
            JournalRow row = prints.row(record);
            // A record whose line item file cannot be read still goes out, but its journal row
            // then claims no line items.
            if (const auto file = prints.line_item_file(record); file && !add_line_items(*file)) {
                row.line_items = {};
            }
            Record copy(copies.structure());
            fields.copy(record, copy);
            // Not every table needs to have the field; without it the copy goes unmarked.
            if (mark != nullptr) {
                copy.set_text(*mark, synchrokey_);
            }
            copies.add(std::move(copy));
            rows_.push_back(std::move(row));
        }
        // Writes the records still waiting in the batch before the table is closed.
        copies.finish();
    }

    std::vector<JournalRow> finish() {
        if (!replace_list_.empty()) {
            platform::write_file(folder_ / "REPLACE.LST", replace_list_);
        }
        return std::move(rows_);
    }

private:
    TableParts create_table(const Changes& changes, std::uint64_t rows) {
        const Path file = folder_ / changes.kind->file_name();
        try {
            return TableParts(context_, file, changes.table.structure(), rows, limit_);
        } catch (const Error&) {
            // The user is told, and the error still goes on and ends the whole export.
            warnung(context_, concat("[503] Die Datei '", relative_text(context_, file),
                                     "' konnte nicht angelegt werden! Eine Synchronisation kann "
                                     "ohne diese Datenbank nicht erfolgen. Weiter mit 'OK'..."));
            throw;
        }
    }

    /// False when the file is missing or in use.
    bool add_line_items(const LineItemFile& file) {
        const auto source = platform::File::try_open(file.path, Access::read_only);
        if (!source) {
            return false;
        }
        // The counter runs on over all tables, so names never repeat within the folder:
        // Z1000000.SYN, Z1000001.SYN and so on.
        const std::string name = fmt::format("Z{}.SYN", z_counter_++);
        platform::write_file((folder_ / name).exactly_spelled(), source->read_rest());
        // Noted only after the file is written, so the list names no file that failed.
        replace_list_ += concat(name, " ", file.name, crlf);
        return true;
    }

    Context& context_;
    std::uint64_t limit_;  ///< a larger table goes in parts
    std::string_view synchrokey_;
    const Path& folder_;
    std::vector<JournalRow> rows_;
    std::string replace_list_;
    int z_counter_ = 1'000'000;
};

}  // namespace

std::vector<JournalRow> export_changes(Run& run, std::span<const Changes> tables, std::size_t quota,
                                       std::string_view synchrokey, const Path& folder) {
    Export exported(run, synchrokey, folder);
    for (const Changes& changes : tables) {
        // With a quota of 10, tables with 6, 7 and 5 changes give 6, 4 and 0. The changes left
        // over get no journal row here.
        const std::size_t count = std::min(quota, changes.positions.size());
        if (count > 0) {
            exported.add(changes, std::span(changes.positions).first(count));
            quota -= count;
        }
    }
    return exported.finish();
}

}  // namespace zodovez::synchronisation
