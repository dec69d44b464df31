/*
 * Derives the folders that two sides use for each other and does the basic work on them: removing,
 * emptying, reserving and naming them in messages. The head office has a set for each station,
 * named after its address, while a station has one fixed set.
 */
#include "synchronisation/stations/peer_folders.h"

#include <algorithm>

#include "platform/file_system.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {

std::string station_folder_name(std::string_view address) {
    std::string name = normalised(address);
    // Different addresses can give one name: "a.b" and "a_b" both become "A_B". Whoever needs
    // distinct folders must compare these names, not the addresses.
    std::ranges::replace_if(
        name, [](char c) { return c == '@' || c == '.'; }, '_');
    return name;
}

std::optional<PeerFolders> station_folders(const Places& places, std::string_view address) {
    const std::string name = station_folder_name(address);
    const auto journal = (places.folder / "SYNCSET").plain_child(name);
    const auto outgoing = (places.folder / "SYNCMAST").plain_child(name);
    const auto incoming = (places.folder / "SYNCHOST").plain_child(name);
    if (!journal || !outgoing || !incoming) {
        return std::nullopt;
    }
    return PeerFolders{*journal, *outgoing, *incoming};
}

PeerFolders head_office_folders(const Places& places) {
    // The journal folder is DATEN itself, which also holds the live tables, so it must not be
    // emptied or removed as a whole.
    return {places.folder / "DATEN", places.folder / "SYNCDATA", places.folder / "SYNCREMO"};
}

void remove_whole_folder(const Path& folder) {
    if (!platform::remove_tree(folder)) {
        throw Error(ErrorNumber::access_denied,
                    concat("Der Ordner '", folder.text(), "' konnte nicht gelöscht werden."_1252));
    }
}

void make_empty_folder(const Path& folder) {
    for (const platform::Entry& entry : platform::list_entries(folder)) {
        if (entry.is_folder) {
            remove_whole_folder(entry.path);
        } else if (!platform::remove_file(entry.path)) {
            throw Error(ErrorNumber::access_denied, concat("Die Datei '", entry.path.text(),
                                                           "' konnte nicht gelöscht werden."_1252));
        }
    }
    platform::make_folders(folder);
}

std::optional<platform::File> reserve_peer_folders(const Places& places) {
    platform::make_folders(places.folder / "DATEN");
    // The open handle is the reservation, not the existence of the file, so the caller has to keep
    // the result for as long as it works on the folders.
    return platform::File::try_open(places.folder / "DATEN\\SYNCRUN.LCK",
                                    platform::Access::exclusive, platform::Creation::if_missing);
}

std::string relative_text(const Places& places, const Path& path) {
    const std::string text = path.text();
    std::string folder = places.folder.text();
    // The closing backslash keeps "C:\ZODO" from matching "C:\ZODO2\X". A root such as "C:\"
    // already has one.
    if (!folder.ends_with('\\')) {
        folder += '\\';
    }
    return text.starts_with(folder) ? text.substr(folder.size()) : text;
}

}  // namespace zodovez::synchronisation
