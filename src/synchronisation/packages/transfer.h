#pragma once

#include <string>

#include "synchronisation/run.h"
#include "synchronisation/stations/exchanged_tables.h"
#include "synchronisation/stations/peer_folders.h"

// A transfer is built apart and comes into being by one renaming, together with the journal rows
// that say it was sent. So a change is either in a waiting package or still counts as changed.

namespace zodovez::synchronisation {

struct ScanOrder {
    TableList tables;
    std::string synchrokey;  ///< the station's name
    TableList booked_only{};
    bool newversion = false;  ///< take a baseline and send nothing
};

/// Turns the changes of the ordered tables into packages in the outgoing folder, which must hold
/// none, and takes a baseline of the other tables. False after a failure of the journal or of that
/// baseline; when the packages cannot be made, the changes go with a later transfer.
bool hauptmodul(Run& run, const PeerFolders& peer, const ScanOrder& order);

/// Completes a transfer that an interruption left built, and clears away one left half built.
/// Until this has succeeded, nothing may be sent to the peer or written to its journal.
void complete_transfer(Context& context, const PeerFolders& peer);

}  // namespace zodovez::synchronisation
