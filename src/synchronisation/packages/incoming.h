#pragma once

#include <vector>

#include "mailer/queue/mail.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/peer_folders.h"

// The peer's packages, from their arrival until they are applied. They are kept packed: those of
// the transfer that is arriving in OFFEN, and each finished transfer in a folder of WARTE.
// See docs/formats/exchange-folders.md.

namespace zodovez::synchronisation {

/// Puts the package of a mail on the disk and buffers its acknowledgement. A mail without a whole
/// package is logged and changes nothing. When this throws, the mail is to be given again later.
void mailfiles_aufteil(Run& run, const PeerFolders& peer, const mailer::ReceivedMail& mail);

/// Shows in the Details line how far the check for complete transfers has come.
void show_checking(Context& context, int step);

/// Finishes the arriving transfer when all its packages are there; true when it did.
bool empfang_pruef2(const PeerFolders& peer);

/// The folders of the finished transfers that are not wholly applied, the oldest first.
std::vector<Path> waiting_transfers(const PeerFolders& peer);

/// Unpacks one of them into the work folder, joins its part tables and gives that folder.
Path unpack_transfer(Context& context, const PeerFolders& peer, const Path& transfer);

/// Takes a wholly applied transfer away, all at once.
void discard_transfer(const PeerFolders& peer, const Path& transfer);

/// Says that all which was merged from the work folder stands in the journal.
void end_merge(const PeerFolders& peer);

/// Whether a transfer was unpacked without `end_merge` following.
bool merge_is_interrupted(const PeerFolders& peer);

}  // namespace zodovez::synchronisation
