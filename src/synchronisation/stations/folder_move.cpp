/*
 * Renames a station's three folders in step with its row in the station table. A note with both
 * names is written before the first rename and deleted once the row is stored. When a note is
 * found, the name that the table then holds decides whether the folders go back. The same
 * settlement serves a failed move at once and an interrupted one later.
 */
#include "synchronisation/stations/folder_move.h"

#include <algorithm>
#include <vector>

#include "common/files.h"
#include "platform/file_system.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {
namespace {

Path note_path(const Places& places) { return places.folder / "SYNCMOVE.INF"; }

/// None for a name that is no plain folder name.
std::vector<Path> folders_named(const Places& places, std::string_view name) {
    const auto folders = station_folders(places, name);
    return folders ? std::vector{folders->journal, folders->outgoing, folders->incoming}
                   : std::vector<Path>{};
}

std::size_t stations_named(const Table& stations, std::string_view name) {
    return static_cast<std::size_t>(
        std::ranges::count(station_rows(stations), name, folder_name_of));
}

void rename_folders(const Places& places, std::string_view from, std::string_view to) {
    const std::vector<Path> sources = folders_named(places, from);
    const std::vector<Path> targets = folders_named(places, to);
    // A name that gives no folders makes one list empty, and then nothing is renamed.
    for (std::size_t i = 0; i < std::min(sources.size(), targets.size()); ++i) {
        // Skipping what is not there lets a half-done move be undone: if only the journal had
        // moved, the way back finds only the journal.
        if (platform::folder_exists(sources[i])) {
            platform::rename(sources[i], targets[i]);
            platform::flush_folder(targets[i].parent());
        }
    }
}

}  // namespace

std::string folder_name_of(const Record& row) {
    return station_folder_name(row.text(is_blank(row.text("EMAILADR")) ? "EINMALID" : "EMAILADR"));
}

void move_station_folders(Context& context, const Table& stations, std::string_view from,
                          std::string_view to, const std::function<void()>& store) {
    // An older note must be settled first, because the new one below would replace it and its
    // names would be lost.
    settle_folder_move(context, stations);
    // Folders that a second station goes by, in a table of earlier days, stay with that one.
    if (from == to || stations_named(stations, from) > 1 ||
        std::ranges::none_of(folders_named(context, from), platform::folder_exists)) {
        store();
        return;
    }
    // Held until the function returns, so it also covers store and the settlement after a failure.
    const auto reserved = reserve_peer_folders(context);
    if (!reserved) {
        throw Error(ErrorNumber::locked,
                    "Während einer Synchronisation lässt sich die Adresse nicht ändern."_1252);
    }
    // What a removed station left under the new name must not mix with the folders that arrive.
    std::ranges::for_each(folders_named(context, to), remove_whole_folder);
    // Written only after the target folders are gone. Otherwise a settlement could take leftovers
    // under the new name for moved folders and rename them to the old one.
    platform::replace_file(note_path(context), concat(from, crlf, to));
    try {
        rename_folders(context, from, to);
        store();
    } catch (const std::exception&) {
        settle_folder_move(context, stations);
        throw;
    }
    delete_file(context, note_path(context));
}

void settle_folder_move(Context& context, const Table& stations) {
    if (!platform::file_exists(note_path(context))) {
        return;
    }
    const std::string note = platform::read_file(note_path(context));
    const std::string_view from = before(note, crlf);
    const std::string_view to = after(note, crlf);
    // A row with the old name means that store did not take effect. If there is none, store has
    // run, and it runs only after the renames, so just the note remains to be deleted.
    if (stations_named(stations, from) > 0) {
        rename_folders(context, to, from);
    }
    delete_file(context, note_path(context));
}

void settle_folder_move(Context& context) {
    if (platform::file_exists(note_path(context))) {
        settle_folder_move(context, Table::open(station_table_path(context), Access::read_only));
    }
}

}  // namespace zodovez::synchronisation
