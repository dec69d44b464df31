#pragma once

#include <optional>

#include "synchronisation/run.h"
#include "table/record.h"

// A station's receiving half.

namespace zodovez::synchronisation {

/// Fetches the station's mail: stores the head office's packages, deletes those of our own that it
/// acknowledges, and forwards the rest. Without `settings`, anybody may be the head office.
void bestaetigung(Run& run, const std::optional<Record>& settings);

/// Takes over the newest settings and numbers, and then applies the finished transfers.
void apply_received(Run& run);

}  // namespace zodovez::synchronisation
