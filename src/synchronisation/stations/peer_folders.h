#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "platform/file.h"

namespace zodovez::synchronisation {

/// Where one side keeps all that concerns one other side, its peer.
struct PeerFolders {
    Path journal;   ///< what the peer has got: the checksum journal and the stamps
    Path outgoing;  ///< packages that await the peer's acknowledgement
    Path incoming;  ///< the peer's packages that are not applied yet
};

/// The address, trimmed and in capitals, with "_" for every at sign and full stop.
std::string station_folder_name(std::string_view address);

/// At the head office: a station's folders under SYNCSET, SYNCMAST and SYNCHOST. Nothing when the
/// address gives no plain folder name.
std::optional<PeerFolders> station_folders(const Places& places, std::string_view address);

/// At a station: DATEN, SYNCDATA and SYNCREMO.
PeerFolders head_office_folders(const Places& places);

/// Removes a folder with all that is in it. Throws when something stays.
void remove_whole_folder(const Path& folder);

/// Makes a folder, or empties the one that is there.
void make_empty_folder(const Path& folder);

/// Keeps runs and the setup program from working on the folders at the same time. Nothing while
/// another one does.
std::optional<platform::File> reserve_peer_folders(const Places& places);

/// The path as messages name it: without the program folder in front.
std::string relative_text(const Places& places, const Path& path);

}  // namespace zodovez::synchronisation
