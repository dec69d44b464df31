#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/path.h"
#include "synchronisation/packages/stamps.h"

// TANSAVE, TANNEW, TANREM, TANRET and the others: tables of reserved numbers, all of one structure.

namespace zodovez::synchronisation {

/// All three trimmed and in capitals.
struct Reservation {
    std::string stkennung;  ///< the station's id
    std::string dbbereich;  ///< the table's three digits
    std::string nummer;

    friend auto operator<=>(const Reservation&, const Reservation&) = default;
};

/// The row of TANRET that names the sending whose numbers the station held when it wrote them:
/// blank but for STKENNUNG, which holds the stamp. It belongs to no table, so it frees nothing.
Reservation holding_row(Stamp sending);
/// The sending that the rows name, or `no_stamp`.
Stamp holding_of(std::span<const Reservation> rows);
/// The rows without the one that `holding_row` makes.
std::vector<Reservation> without_holding(std::vector<Reservation> rows);

/// The rows that are not deleted, in stored order.
std::vector<Reservation> read_reservations(const Path& file);

/// Replaces the table whole: readers and crashes see the old rows or the new.
void write_reservations(const Path& file, std::span<const Reservation> rows);

}  // namespace zodovez::synchronisation
