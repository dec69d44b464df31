/*
 * Creates and rebuilds the station table, derives the table lists in its rows and reads the rows
 * back as stations. A rebuild leaves its state on disk as a marker, a backup and the table itself,
 * and the order in which these appear and vanish tells a later call how far an earlier one came.
 * The rebuild and the readers share station_rows, which carries stored rows over to the current
 * fields, so readers also cope with a table that still awaits its rebuild.
 */
#include "synchronisation/stations/station_table.h"

#include <algorithm>

#include "common/files.h"
#include "platform/file_system.h"

namespace zodovez::synchronisation {
namespace {

Path rebuild_marker(const Places& places) { return places.folder / "HUPDATE.INF"; }
Path backup_path(const Places& places) { return places.folder / "DATEN\\UPDATE\\HOSTSET.DBF"; }
Path account_path(const Places& places) { return places.folder / "SYNCKTO.INF"; }

/// False when the table is in use.
bool back_up(const Path& table, const Path& backup) {
    // The handle stays open until the return, so that the table stays held while its memos and
    // then its rows are copied.
    const auto file = platform::File::try_open(table, Access::exclusive);
    if (!file) {
        return false;
    }
    platform::make_folders(backup.parent());
    // The table file comes last, so that a backup which has it is whole.
    platform::replace_file(backup.with_extension(".FPT"),
                           platform::read_file_if_present(table.with_extension(".FPT")));
    platform::replace_file(backup, file->read_rest());
    return true;
}

// Without a backup there are no rows, and the caller then creates an empty table. A backup that
// cannot be read throws instead, so it is never taken for an empty one.
std::vector<Record> rows_of_backup(Context& context, const Path& backup, const Path& table) {
    if (!platform::file_exists(backup)) {
        return {};
    }
    try {
        return station_rows(Table::open(backup, Access::read_only));
    } catch (const Error& error) {
        // The copy of a damaged table must not later replace one that was restored.
        const bool damaged = error.number() == ErrorNumber::table_damaged ||
                             error.number() == ErrorNumber::memo_damaged;
        // Without a table the damaged backup is the last copy of the rows, and so it stays.
        if (damaged && platform::file_exists(table)) {
            delete_table(context, backup);
        }
        throw;
    }
}

void create_from_backup(Context& context, const Path& table, const Path& backup) {
    // All rows are in memory before the table is touched: a backup that fails to open or read
    // leaves the stored table as it was.
    const std::vector<Record> rows = rows_of_backup(context, backup, table);
    Table created = Table::create(table, create_ini_kette());
    created.append_all(rows);
    // The backup may go only after the new table is flushed, since until then it is the one whole
    // copy of the rows.
    created.flush();
    delete_table(context, backup);
}

struct DirectionLists {
    TableList booked, added, changed;

    TableList scanned() const {
        TableList all = booked;
        all.add(added);
        all.add(changed);
        return all;
    }
};

// AKTIV of the station and AKT of the table gate the other switches. With AKTIV, HD010_AKT,
// HD010_GEB and HD010_MOD on and HD010_NEW off, table 010 enters `booked` and `changed`. With
// AKTIV off all three lists stay empty, whatever the other switches say.
DirectionLists derive_lists(const Record& row, Direction direction) {
    DirectionLists lists;
    for (const ExchangedTable& table : exchanged_tables) {
        const auto on = [&](std::string_view suffix) {
            return row.logical(setting_field(table, direction, suffix));
        };
        if (!row.logical("AKTIV") || !on("AKT")) {
            continue;
        }
        if (on("GEB")) {
            lists.booked.add(table.name);
        }
        if (on("NEW")) {
            lists.added.add(table.name);
        }
        if (on("MOD")) {
            lists.changed.add(table.name);
        }
    }
    return lists;
}

// Overwrites all five fields of one direction, so that nothing remains of a switch that has since
// been turned off.
void store_lists(Record& row, const DirectionLists& lists, std::string_view scanned_field,
                 std::string_view prefix) {
    row.set_text(scanned_field, lists.scanned().text());
    row.set_text(concat(prefix, "GEBUCH"), lists.booked.text());
    row.set_text(concat(prefix, "NEW"), lists.added.text());
    row.set_text(concat(prefix, "MODIFY"), lists.changed.text());
    // No switch feeds this list, so it is stored empty.
    row.set_text(concat(prefix, "DELETE"), "");
}

}  // namespace

std::string setting_field(const ExchangedTable& table, Direction direction,
                          std::string_view suffix) {
    // The same switch of table 010 is HD010_AKT towards the station and RD010_AKT towards the head
    // office.
    return concat(direction == Direction::to_station ? "HD" : "RD", table.digits(), "_", suffix);
}

Path station_table_path(const Places& places) { return places.folder / "DATEN\\HOSTSET.DBF"; }

// There are 18 fixed fields and 11 for each exchanged table, 7 of them HD and 4 RD; the 161 fields
// thus come from 13 tables. Stored tables are compared with this structure, so a change here makes
// request_rebuild_if_outdated ask for a rebuild.
Structure create_ini_kette() {
    std::vector<Field> fields{Field::logical("AKTIV")};
    for (const char* name : {"BEZEICH", "EMAILADR", "REM_EMAILT", "REM_FEHLER"}) {
        fields.push_back(Field::text(name, 50));
    }
    for (const char* name : {"HOSTDBF", "REMTOSEND", "REM_NEW", "REM_MODIFY", "REM_DELETE",
                             "REM_GEBUCH", "HOS_NEW", "HOS_MODIFY", "HOS_DELETE", "HOS_GEBUCH"}) {
        fields.push_back(Field::memo(name));
    }
    fields.push_back(Field::logical("HCHBESTAND"));
    fields.push_back(Field::logical("RCHBESTAND"));
    fields.push_back(Field::text("EINMALID", 21));
    for (const ExchangedTable& table : exchanged_tables) {
        for (const char* suffix : {"AKT", "MOD", "NEW", "GEB", "NKR"}) {
            fields.push_back(Field::logical(setting_field(table, Direction::to_station, suffix)));
        }
        fields.push_back(Field::text(setting_field(table, Direction::to_station, "ABN"), 20));
        fields.push_back(Field::number(setting_field(table, Direction::to_station, "ANZ"), 3));
        for (const char* suffix : {"AKT", "MOD", "NEW", "GEB"}) {
            fields.push_back(
                Field::logical(setting_field(table, Direction::to_head_office, suffix)));
        }
    }
    return Structure(std::move(fields));
}

void create_host_db(Context& context) {
    const Path table = station_table_path(context);
    const Path backup = backup_path(context);
    platform::make_folders(table.parent());
    const bool missing = !platform::file_exists(table);
    // A table that is there and has no marker beside it needs no work, which is the usual case.
    if (!missing && !platform::file_exists(rebuild_marker(context))) {
        return;
    }
    // A backup that is there already belongs to an interrupted rebuild and holds all the rows.
    if (missing || platform::file_exists(backup) || back_up(table, backup)) {
        // The conditions are tried in order: a copy is made only of a table that exists and has no
        // backup yet. After an interruption the rows thus come from the backup and not from a
        // table that may be half filled.
        create_from_backup(context, table, backup);
    }
    // Last, so that an interrupted rebuild is taken up again by the next call. The marker also
    // goes when the table was in use and stayed as it was; request_rebuild_if_outdated can then
    // set it anew.
    delete_file(context, rebuild_marker(context));
}

void request_rebuild_if_outdated(Context& context) {
    const auto table = Table::try_open(station_table_path(context), Access::read_only);
    // While the marker exists nothing is touched, because a backup may then belong to a rebuild
    // that has begun.
    if (table && table->structure() != create_ini_kette() &&
        !platform::file_exists(rebuild_marker(context))) {
        // Must come before the marker: create_host_db trusts a backup that it finds, and would put
        // the old rows of a left-over one in place of the table's.
        delete_table(context, backup_path(context));
        platform::replace_file(rebuild_marker(context), "");
    }
}

// The names cross over: the HD switches fill HOSTDBF and the REM_ lists, the RD switches REMTOSEND
// and the HOS_ lists.
void modify_setupkern(Record& row) {
    store_lists(row, derive_lists(row, Direction::to_station), "HOSTDBF", "REM_");
    store_lists(row, derive_lists(row, Direction::to_head_office), "REMTOSEND", "HOS_");
}

std::vector<Record> station_rows(const Table& stations) {
    const Structure current = create_ini_kette();
    std::vector<Record> rows;
    for (const Record& stored : stations.records()) {
        rows.emplace_back(current).assign(stored);
    }
    return rows;
}

std::optional<std::vector<Record>> read_station_rows(Context& context) {
    std::optional<std::vector<Record>> rows;
    attempt(context, [&] {
        if (const auto table = Table::try_open(station_table_path(context), Access::read_only)) {
            // Assigned only when the whole table has been read, so a failure on the way gives
            // nothing rather than some of the rows.
            rows = station_rows(*table);
        }
    });
    return rows;
}

std::optional<std::vector<Station>> listed_stations(Context& context) {
    const auto rows = read_station_rows(context);
    if (!rows) {
        return std::nullopt;
    }
    std::vector<Station> stations;
    for (const Record& row : *rows) {
        const std::string name = row.trimmed("BEZEICH");
        const std::string address = normalised(row.text("EMAILADR"));
        // A row that lacks a name or an address is passed over without a log entry, unlike one
        // whose address yields no folders.
        if (name.empty() || address.empty()) {
            continue;
        }
        if (const auto folders = station_folders(context, address)) {
            stations.push_back({row, name, address, normalised(row.text("EINMALID")), *folders});
        } else {
            log_error(context, ErrorNumber::bad_input,
                      concat("Die Adresse der Station '", name, "' ergibt keinen Ordnernamen."));
        }
    }
    return stations;
}

// Asks for the name alone, so a row can count here that listed_stations leaves out because of its
// address.
bool has_named_station(Context& context) {
    const auto rows = read_station_rows(context);
    return rows && std::ranges::any_of(
                       *rows, [](const Record& row) { return !row.trimmed("BEZEICH").empty(); });
}

std::optional<std::string> read_exchange_account(const Places& places) {
    if (!platform::file_exists(account_path(places))) {
        return std::nullopt;
    }
    return readdat(account_path(places));
}

void write_exchange_account(const Places& places, std::string_view account) {
    platform::replace_file(account_path(places), account);
}

}  // namespace zodovez::synchronisation
