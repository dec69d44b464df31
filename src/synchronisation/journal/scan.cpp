/*
 * Compares live tables with the journal and collects what differs. `remote_sync` opens a table and
 * walks it once, sorting records into changed positions, held-back key numbers and settled journal
 * rows; `take_baseline` then writes the positions and settled rows into the journal.
 * `renew_journal` runs the two over the exchanged tables under a marker file, by which
 * `journal_is_unfinished` later knows of an interruption. A scan works with row numbers and
 * pointers of the journal, so the journal may be written only after the walk.
 */
#include "synchronisation/journal/scan.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/journal/fingerprints.h"
#include "synchronisation/journal/key_numbers.h"
#include "synchronisation/record_reader.h"

namespace zodovez::synchronisation {
namespace {

Path baseline_marker(const Path& folder) { return folder / "SYNCINFO.NEU"; }

/// The record with a new id; nothing when it is locked or no longer has the id it was seen with.
std::optional<Record> with_new_id(Run& run, Table& table, const Record& seen) {
    auto lock = table.lock(seen.position());
    // The record may have changed between the scan's reading and this lock. An id that it got
    // meanwhile is kept.
    if (!lock || lock->record().raw("EINMALID") != seen.raw("EINMALID")) {
        return std::nullopt;
    }
    lock->record().set_text("EINMALID", run.ids.einmal_nummer());
    lock->write();
    return lock->record();
}

class TableScan {
public:
    // `changes` must stay in its place while the scan lives, as `gebucht_` points to a field of
    // its table. `met_rows_` has one flag for each row that the journal has now, so no row may be
    // added meanwhile.
    TableScan(Run& run, const Journal& journal, Changes& changes, bool booked_only)
        : run_(run),
          journal_(journal),
          changes_(changes),
          prints_(run.context, *changes.kind, changes.table.structure()),
          gebucht_(booked_only ? &changes.table.field("GEBUCHT") : nullptr),
          met_rows_(journal.size()),
          checksums_(run.checksums.of(changes.table)) {}

    void walk() {
        for (const Record& record : changes_.table.records()) {
            run_.context.ui.repaint();
            // One damaged record must not keep all that follow from the peer.
            if (!attempt(run_.context, [&] { visit(record); })) {
                changes_.held_back.push_back(prints_.number(record));
            }
        }
        // The scan changes the table only by giving ids, so without a new one there is nothing to
        // flush.
        if (gave_ids_) {
            changes_.table.flush();
        }
    }

private:
    void visit(const Record& record) {
        if (gebucht_ != nullptr && !record.logical(*gebucht_)) {
            changes_.held_back.push_back(prints_.number(record));
            return;
        }
        const std::string id = prints_.id(record);
        // An empty id counts as met before and so takes the same way as a duplicate. Of two
        // records with one id, the first met keeps it and is compared with its row; the second
        // gets a new id and is compared under that.
        const Meeting meeting = id.empty() ? Meeting{} : meet(id);
        if (meeting.first) {
            compare(record, meeting.known);
        } else if (const auto renamed = with_new_id(run_, changes_.table, record)) {
            gave_ids_ = true;
            // The renamed copy is compared, since `record` still has the old id. `meet` also notes
            // the new id, so that a later record with the same one would count as a duplicate.
            compare(*renamed, meet(prints_.id(*renamed)).known);
        } else {
            changes_.held_back.push_back(prints_.number(record));
        }
    }

    struct Meeting {
        bool first = false;                     ///< the id was not met before in this scan
        const Journal::Known* known = nullptr;  ///< the journal's row for it
    };

    /// Notes that the scan has met the id. An id that the journal holds is noted by its row,
    /// which a scan meets in the journal's order, so that only new ids need a table of their own.
    Meeting meet(std::string_view id) {
        const auto row = journal_.number_of(changes_.kind->name, id);
        if (!row) {
            // `insert` gives false for an id it already holds, so the second record with the same
            // new id is not `first`.
            return {met_new_.insert(id), nullptr};
        }
        const bool first = !met_rows_[*row];
        met_rows_[*row] = true;
        return {first, &journal_.known(*row)};
    }

    void compare(const Record& record, const Journal::Known* known) {
        const std::string checksum =
            checksums_.checksum(record, [&] { return prints_.checksum(record); });
        if (known != nullptr) {
            // Line items are looked at only when the checksums are equal, and they add to
            // `settled` only when they give false. So a record never lands in both `settled` and
            // `positions`.
            if (known->checksum == checksum && !line_items_differ(record, known->line_items)) {
                return;
            }
            intern_meldung(run_.context, "[015] Grundinfo ist bereits vorhanden!");
            intern_meldung(run_.context, fmt::format("[015] Datensatz : {}", known->position));
        }
        changes_.positions.push_back(record.position());
    }

    bool line_items_differ(const Record& record, const LineItemState& known) {
        const auto file = prints_.line_item_file(record);
        const auto written = file ? filezeitdate(file->path) : std::nullopt;
        // Without a file, or without a readable time of it, the line items count as unchanged, and
        // the equal checksum decides alone.
        if (!written) {
            return false;
        }
        if (known.detailsum.empty()) {
            intern_meldung(run_.context,
                           "[010] Anlagedatei sollte vorhanden sein aber keine Detailsumme");
            return true;
        }
        // Equal date and time spare the work of building the whole row for its `detailsum`.
        if (written->date == known.filedatum && written->time() == known.filezeit) {
            return false;
        }
        JournalRow row = prints_.row(record);
        if (row.line_items.detailsum != known.detailsum) {
            intern_meldung(run_.context, "[012] Detailsumme anders !");
            return true;
        }
        // The sum is the same, but the journal had no time for the file. Once this row is written,
        // a later scan can stop at the comparison of times above.
        if (known.filezeit.empty() && !row.line_items.filezeit.empty()) {
            changes_.settled.push_back(std::move(row));
        }
        return false;
    }

    Run& run_;
    const Journal& journal_;
    Changes& changes_;
    const Fingerprints prints_;
    const Field* gebucht_;
    std::vector<bool> met_rows_;  ///< by the numbers of the journal's rows
    KeyNumbers met_new_{0};
    SeenChecksums::OfTable checksums_;
    bool gave_ids_ = false;
};

void show_progress(Run& run, int code) {
    zeige(run, fmt::format("[{}] Prüfe Daten... Bitte warten"_1252, code));
}

/// Null, after a warning, when the name is none of the thirteen or its file is missing.
const ExchangedTable* present_table(Context& context, std::string_view name) {
    // The file is looked for first, so an unknown name without a file gets [506] and not [501].
    const auto file = (context.folder / "DATEN").plain_child(concat(name, ".DBF"));
    if (!file || !platform::file_exists(*file)) {
        warnung(context, concat("[506] Die Datei '", name,
                                "' konnte nicht im Verzeichnis 'DATEN' gefunden werden! Eine "
                                "Synchronisation kann nicht erfolgen. Weiter mit 'OK'..."));
        return nullptr;
    }
    const ExchangedTable* kind = find_exchanged_table(name);
    if (kind == nullptr) {
        warnung(context, concat("[501] Die Datenbank '", name,
                                "' konnte nicht gefunden werden! Eine Synchronisation kann ohne "
                                "diese Datenbank nicht erfolgen. Weiter mit 'OK'..."));
    }
    return kind;
}

void repair_ids(Run& run, Table& table) {
    const Field* id = table.structure().find("EINMALID");
    if (id == nullptr || id->type != FieldType::character) {
        return;
    }
    // Ids already there are collected and recorded together after the walk; a new one comes from
    // `run.ids` itself. A record that cannot be locked is passed over and stays without an id.
    std::vector<std::string> found;
    for (const Record& record : table.records()) {
        run.context.ui.repaint();
        if (!is_blank(record.raw(*id))) {
            found.push_back(record.trimmed(*id));
        } else {
            with_new_id(run, table, record);
        }
    }
    run.ids.record(found);
}

}  // namespace

std::optional<Changes> remote_sync(Run& run, const Journal& journal, std::string_view name,
                                   const TableList& booked_only) {
    show_progress(run, 501);
    const ExchangedTable* kind = present_table(run.context, name);
    if (kind == nullptr) {
        return std::nullopt;
    }
    show_progress(run, 502);
    auto table = open_live_table(run.context, *kind, Access::shared);
    if (!table) {
        warnung(
            run.context,
            concat(
                "[505] Die Datei '", name,
                "' konnte nicht geöffnet werden! Eine Synchronisation kann ohne diese Datenbank nicht erfolgen. Weiter mit 'OK'..."_1252));
        return std::nullopt;
    }
    show_progress(run, 503);
    show_progress(run, 504);
    Changes changes{kind, std::move(*table)};
    // Unbooked records are held back only when the kind provides for it and the list names the
    // table as well.
    const bool booked = kind->booked_scan && booked_only.has(name);
    // Building the scan is inside `attempt` too, so a failure there also gives nothing. A failure
    // at a single record is caught in `walk` and does not end the scan.
    if (!attempt(run.context, [&] { TableScan(run, journal, changes, booked).walk(); })) {
        return std::nullopt;
    }
    show_progress(run, 505);
    show_progress(run, 506);
    return changes;
}

void take_baseline(Run& run, Journal& journal, const Changes& changes) {
    const Fingerprints prints(run.context, *changes.kind, changes.table.structure());
    // Held-back records get no row here, so the journal goes on showing them as it did before.
    std::vector<JournalRow> rows = changes.settled;
    rows.reserve(rows.size() + changes.positions.size());
    RecordReader reader(changes.table);
    for (const RecordNumber position : changes.positions) {
        run.context.ui.repaint();
        rows.push_back(prints.row(reader.read(position)));
    }
    // One write for all rows, after the last record is read: when a read throws, the journal stays
    // as it was.
    journal.write(rows);
}

bool journal_is_unfinished(const Path& folder) {
    return !platform::file_exists(journal_path(folder)) ||
           platform::file_exists(baseline_marker(folder));
}

void renew_journal(Run& run, const Path& folder) {
    platform::make_folders(folder);
    // Half a baseline would make old records look new, and they would overwrite the peer's.
    platform::replace_file(baseline_marker(folder), "");
    Journal::create(folder);
    // Opened only after `create`, since opening throws when the journal is missing. Each table's
    // rows are written before the next scan begins, which then sizes its flags by the larger
    // journal.
    Journal journal(folder);
    for (const ExchangedTable& table : exchanged_tables) {
        if (const auto changes = remote_sync(run, journal, table.name, {})) {
            take_baseline(run, journal, *changes);
        }
    }
    // Removed last. When the work above throws or is cut off, the marker stays, and the next
    // `neu_angelegt_check` starts the whole baseline again.
    delete_file(run.context, baseline_marker(folder));
    platform::flush_folder(folder);
}

void neu_angelegt_check(Run& run, const Path& folder) {
    // `has_foreign_rows` is asked only about a journal that exists and has no marker beside it.
    if (journal_is_unfinished(folder) || has_foreign_rows(folder)) {
        renew_journal(run, folder);
    }
}

void einmalid_patch(Run& run) {
    for (const ExchangedTable& kind : exchanged_tables) {
        // Each table has an `attempt` of its own, so a failure in one does not keep the following
        // ones from their ids.
        attempt(run.context, [&] {
            if (auto table = Table::try_open(live_table_path(run.context, kind), Access::shared)) {
                repair_ids(run, *table);
            }
        });
    }
}

}  // namespace zodovez::synchronisation
