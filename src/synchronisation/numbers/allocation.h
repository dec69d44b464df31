#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "synchronisation/numbers/reservations.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/station_table.h"

// The head office's side of the number reservation.

namespace zodovez::synchronisation {

/// Gives each station row an id, decides which numbers each station shall hold, keeps them in
/// TANSAVE and lists them in TANNEW. After a failure there is no TANNEW.
void tan_server(Run& run);

/// The station's rows of TANNEW, noted as offered to it; nothing when there is no TANNEW.
std::optional<std::vector<Reservation>> offer_numbers(Context& context, const Station& station);

/// Frees those of the returned numbers that are the station's and that it cannot hold any more.
void free_returned_numbers(Context& context, std::string_view station_id, const PeerFolders& peer,
                           std::span<const Reservation> returned);

}  // namespace zodovez::synchronisation
