#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/path.h"

// TANSAVE, TANNEW, TANREM, TANRET and the others: tables of reserved numbers, all of one structure.

namespace zodovez::synchronisation {

/// All three trimmed and in capitals.
struct Reservation {
    std::string stkennung;  ///< the station's id
    std::string dbbereich;  ///< the table's three digits
    std::string nummer;

    friend auto operator<=>(const Reservation&, const Reservation&) = default;
};

/// The rows that are not deleted, in stored order.
std::vector<Reservation> read_reservations(const Path& file);

/// Replaces the table whole: readers and crashes see the old rows or the new.
void write_reservations(const Path& file, std::span<const Reservation> rows);

}  // namespace zodovez::synchronisation
