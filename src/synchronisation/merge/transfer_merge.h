#pragma once

#include "synchronisation/run.h"
#include "synchronisation/stations/peer_folders.h"
#include "table/record.h"

namespace zodovez::synchronisation {

/// Applies the peer's finished transfers in order, by the rules of the station's row: records and
/// line items, and then the returned numbers. What cannot be applied just now stays for a later
/// call. True when there was a transfer.
bool verarbeitung(Run& run, const PeerFolders& peer, const Record& station);

}  // namespace zodovez::synchronisation
