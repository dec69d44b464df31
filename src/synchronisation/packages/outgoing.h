#pragma once

#include <string_view>

#include "synchronisation/packages/package_mail.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/peer_folders.h"

// The packages that wait in the outgoing folder until the peer acknowledges them.

namespace zodovez::synchronisation {

/// Whether the outgoing folder holds a package folder.
bool packages_wait(const PeerFolders& peer);

/// Gives the transfer that is about to appear in the outgoing folder its stamp.
void stamp_new_transfer(Context& context, const PeerFolders& peer);

/// Queues one mail for each package folder. False when one could not be queued.
bool send_daten(Run& run, const PeerFolders& peer, std::string_view emailto);

/// Deletes the acknowledged package, if it is the one that waits under that number.
void take_acknowledgement(const PeerFolders& peer, const Acknowledgement& acknowledgement);

/// Deletes the packages that need no acknowledgement.
void drop_bare_packages(Context& context, const PeerFolders& peer);

/// Removes the folder when it holds nothing, or nothing but MAXDIR.INF.
void remove_spent_folder(const Path& folder);

}  // namespace zodovez::synchronisation
