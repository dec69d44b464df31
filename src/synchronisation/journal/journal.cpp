#include "synchronisation/journal/journal.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/files.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/record_batch.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/exchanged_tables.h"
#include "synchronisation/stations/peer_folders.h"

namespace zodovez::synchronisation {
namespace {

Path index_path(const Path& folder) { return folder / "SYNCINFO.NDX"; }

/// Where a journal is written anew before it takes the old one's place.
Path new_journal_path(const Path& folder) { return folder / "SYNCINFO.TMP"; }

/// Converts between rows and the records of one open table.
class Columns {
public:
    explicit Columns(const Table& table) : table_(table) {}

    void store(const JournalRow& row, Record& record) const {
        record.set_text(checksum_, row.checksum);
        record.set_text(dbank_, row.dbank);
        record.set_date(filedatum_, row.line_items.filedatum);
        record.set_text(filezeit_, row.line_items.filezeit);
        record.set_text(nummer_, row.nummer);
        record.set_text(indexfeld_, row.dbank + row.einmalid);
        record.set_text(detailsum_, row.line_items.detailsum);
        record.set_text(cversion_, joxversion);
        record.set_text(einmalid_, row.einmalid);
    }

    Record record_of(const JournalRow& row) const {
        Record record = table_.blank_record();
        store(row, record);
        return record;
    }

    JournalRow row(const Record& record) const {
        return {record.trimmed(dbank_), record.trimmed(einmalid_), record.trimmed(nummer_),
                record.trimmed(checksum_), line_items(record)};
    }

    std::string key(const Record& record) const { return normalised(record.raw(indexfeld_)); }

    Journal::Known known(const Record& record) const {
        return {record.position(), is_blank(record.raw(cversion_)) ? "" : record.trimmed(checksum_),
                line_items(record)};
    }

private:
    LineItemState line_items(const Record& record) const {
        // Most rows have no line items, and a blank date needs no reading.
        const bool dated = !is_blank(record.raw(filedatum_));
        return {dated ? record.date(filedatum_) : Date(), record.trimmed(filezeit_),
                record.trimmed(detailsum_)};
    }

    const Table& table_;
    const Field& checksum_ = table_.field("CHECKSUM");
    const Field& dbank_ = table_.field("DBANK");
    const Field& filedatum_ = table_.field("FILEDATUM");
    const Field& filezeit_ = table_.field("FILEZEIT");
    const Field& nummer_ = table_.field("NUMMER");
    const Field& indexfeld_ = table_.field("INDEXFELD");
    const Field& detailsum_ = table_.field("DETAILSUM");
    const Field& cversion_ = table_.field("CVERSION");
    const Field& einmalid_ = table_.field("EINMALID");
};

void copy_with_current_fields(const Path& from, const Path& to) {
    Table copy = Table::create(to, dbstruc());
    copy_records(Table::open(from, Access::exclusive), copy);
}

}  // namespace

Structure dbstruc() {
    return {Field::text("CHECKSUM", 10),  Field::text("DBANK", 8),     Field::date("FILEDATUM"),
            Field::text("FILEZEIT", 8),   Field::text("NUMMER", 40),   Field::text("INDEXFELD", 50),
            Field::text("DETAILSUM", 10), Field::text("CVERSION", 20), Field::text("EINMALID", 21)};
}

Path journal_path(const Path& folder) { return folder / "SYNCINFO.DBF"; }

void Journal::create(const Path& folder) {
    platform::remove_file(index_path(folder));
    Table::create(journal_path(folder), dbstruc());
}

Journal::Journal(const Path& folder)
    : table_(Table::open(journal_path(folder), Access::exclusive)),
      folder_(folder),
      index_(index_path(folder)),
      keys_(table_->record_count()) {
    const Columns columns(*table_);
    known_.reserve(table_->record_count());
    // Each row goes in one row late, while the place of the next key is fetched.
    std::optional<std::pair<std::string, Known>> late;
    const auto insert = [&](std::pair<std::string, Known>& row) {
        if (keys_.insert(row.first)) {
            known_.push_back(std::move(row.second));
        }
    };
    for (const Record& record : table_->records()) {
        std::pair<std::string, Known> row{columns.key(record), columns.known(record)};
        keys_.prefetch(row.first);
        if (late) {
            insert(*late);
        }
        late = std::move(row);
    }
    if (late) {
        insert(*late);
    }
}

Table& Journal::table() {
    if (!table_) {
        throw Error(ErrorNumber::file_missing, concat("Die Datei '", journal_path(folder_).text(),
                                                      "' ist nicht geöffnet."_1252));
    }
    return *table_;
}

const Journal::Known* Journal::find(std::string_view table, std::string_view id) const {
    const auto found = number_of(table, id);
    return found ? &known_[*found] : nullptr;
}

std::optional<std::size_t> Journal::number_of(std::string_view table, std::string_view id) const {
    return keys_.find(table, id);
}

void Journal::write(std::span<const JournalRow> rows) {
    if (rows.empty()) {
        return;
    }
    Table& table = this->table();
    // Changing a row in its place costs some ten times as much as writing it anew with all the
    // others, so a journal that changes in a quarter of its rows or more is written anew.
    const auto changed =
        static_cast<RecordNumber>(std::ranges::count_if(rows, [&](const JournalRow& row) {
            const auto number = keys_.find(row.dbank + row.einmalid);
            return number && known_[*number].position != 0;
        }));
    if (changed > 0 && 4 * changed >= table.record_count()) {
        write_anew(rows);
        return;
    }
    // Taking up the index checks it against every row, which a run that finds no change would
    // do for nothing. Nothing else reads the index while the journal is open.
    if (!indexed_) {
        table.use_index(index_, "INDEXFELD");
        indexed_ = true;
    }
    const Columns columns(table);
    RecordBatch appended(table);
    RecordNumber last = table.record_count();
    for (const JournalRow& row : rows) {
        Known& known = known_or_new(row);
        if (known.position == 0) {
            appended.add(columns.record_of(row));
            known.position = ++last;
        } else {
            appended.finish();
            table.update(known.position, [&](Record& record) { columns.store(row, record); });
        }
        known.checksum = row.checksum;
        known.line_items = row.line_items;
    }
    appended.finish();
    table.flush();
}

/// What is known of the row's record, taken up with nothing known if it is new to the journal.
Journal::Known& Journal::known_or_new(const JournalRow& row) {
    const std::string key = row.dbank + row.einmalid;
    if (const auto number = keys_.find(key)) {
        return known_[*number];
    }
    keys_.insert(key);
    return known_.emplace_back();
}

// Every row keeps its place, so that the positions in memory stay right. The new journal is on the
// disk before it takes the old one's place in one renaming, so a crash or a power cut leaves the
// one or the other, whole; the index goes before, and is built anew when it is next needed.
void Journal::write_anew(std::span<const JournalRow> rows) {
    const Columns columns(*table_);
    const RecordNumber count = table_->record_count();
    std::vector<const JournalRow*> in_place(count + 1, nullptr);
    std::vector<const JournalRow*> appended;
    for (const JournalRow& row : rows) {
        Known& known = known_or_new(row);
        if (known.position == 0) {
            appended.push_back(&row);
            known.position = count + appended.size();
        } else if (known.position <= count) {
            in_place[known.position] = &row;
        } else {
            appended[known.position - count - 1] = &row;
        }
        known.checksum = row.checksum;
        known.line_items = row.line_items;
    }
    const Path fresh = new_journal_path(folder_);
    {
        Table anew = Table::create(fresh, table_->structure());
        // It has no trace, since it is flushed whole before anybody opens it.
        anew.treat_as_scratch();
        RecordBatch batch(anew);
        for (const Record& record : table_->records(Deleted::shown)) {
            if (const JournalRow* row = in_place[record.position()]) {
                Record changed = record;
                columns.store(*row, changed);
                batch.add(std::move(changed));
            } else {
                batch.add(record);
            }
        }
        for (const JournalRow* row : appended) {
            batch.add(columns.record_of(*row));
        }
        batch.finish();
        anew.flush();
    }
    table_.reset();
    indexed_ = false;
    platform::remove_file(index_);
    platform::flush_folder(folder_);
    platform::rename(fresh, journal_path(folder_));
    platform::flush_folder(folder_);
    table_ = Table::open(journal_path(folder_), Access::exclusive);
}

bool has_foreign_rows(const Path& folder) {
    const Table table = Table::open(journal_path(folder), Access::read_only);
    const Field* version = table.structure().find("CVERSION");
    for (const Record& record : table.records()) {
        if (version == nullptr || trim(record.raw(*version)) != joxversion) {
            return true;
        }
    }
    return false;
}

bool upgrade_journal(Context& context, const Path& folder) {
    const Path journal = journal_path(folder);
    bool current = false;
    if (!attempt(context, [&] {
            current = Table::open(journal, Access::read_only).structure() == dbstruc();
        })) {
        warn_of_journal(context, "414", "", "geöffnet"_1252);
        return false;
    }
    if (current) {
        return true;
    }
    intern_meldung(context, "Update der Datenbank...Schritt 1");
    const Path copy = context.drive_c.for_writing("SYNCTMP.DBF");
    if (!attempt(context, [&] { copy_with_current_fields(journal, copy); })) {
        warnung(
            context,
            "[409] Es liegt ein Zugriffsproblem auf dem Festplattenmedium 'C:' vor. Ein Update der Datenbank ist nicht möglich. Evtl. benötigen Sie noch die entsprechenden Zugriffrechte! Weiter mit 'OK'..."_1252);
        return false;
    }
    const bool replaced = attempt(context, [&] {
        platform::remove_file(index_path(folder));
        platform::replace_file(journal, platform::read_file(copy));
    });
    delete_table(context, copy);
    if (!replaced) {
        warn_of_journal(context, "404", relative_text(context, folder) + "\\", "geschrieben");
    }
    return replaced;
}

void save_rows(const Path& file, std::span<const JournalRow> rows) {
    Table table = Table::create(file, dbstruc());
    const Columns columns(table);
    RecordBatch batch(table);
    for (const JournalRow& row : rows) {
        batch.add(columns.record_of(row));
    }
    batch.finish();
    table.flush();
}

std::vector<JournalRow> load_rows(const Path& file) {
    const Table table = Table::open(file, Access::read_only);
    const Columns columns(table);
    std::vector<JournalRow> rows;
    rows.reserve(table.record_count());
    for (const Record& record : table.records()) {
        rows.push_back(columns.row(record));
    }
    return rows;
}

void warn_of_journal(Context& context, std::string_view code, std::string_view folder,
                     std::string_view done) {
    warnung(context,
            fmt::format("[{}] Die Datei '{}SYNCINFO.DBF' konnte nicht {} werden! Eine "
                        "Synchronisation kann ohne diese Datenbank nicht erfolgen. Weiter mit "
                        "'OK'...",
                        code, folder, done));
}

}  // namespace zodovez::synchronisation
