#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "synchronisation/stations/exchanged_tables.h"
#include "synchronisation/stations/peer_folders.h"
#include "table/table.h"

// The head office's settings: DATEN\HOSTSET.DBF with one row for each station, and SYNCKTO.INF.

namespace zodovez::synchronisation {

enum class Direction { to_station, to_head_office };

/// The field of one table and direction, such as "HD010_AKT". The suffixes are AKT, MOD, NEW and
/// GEB; NKR, ABN and ANZ, the number range, exist with `to_station` only.
std::string setting_field(const ExchangedTable& table, Direction direction,
                          std::string_view suffix);

Path station_table_path(const Places& places);

/// The 161 fields of the station table.
Structure create_ini_kette();

/// Creates DATEN and the station table where they are missing, and rebuilds the table with the
/// current fields while HUPDATE.INF exists. No interruption loses a row; a table in use stays.
void create_host_db(Context& context);

/// Asks the next `create_host_db` for a rebuild if the table has other fields than the current.
void request_rebuild_if_outdated(Context& context);

/// Derives the ten table lists of a station's row from its switches.
void modify_setupkern(Record& row);

/// A station that runs serve: it has a name and an address.
struct Station {
    Record row;           ///< with the current fields, whichever the stored table has
    std::string name;     ///< BEZEICH
    std::string address;  ///< EMAILADR, in capitals
    std::string id;       ///< EINMALID, in capitals; empty until a run has given one
    PeerFolders folders;
};

/// The rows of the open station table that are not deleted, with the current fields and their
/// memos.
std::vector<Record> station_rows(const Table& stations);

/// The same of DATEN\HOSTSET.DBF; nothing when it cannot be read.
std::optional<std::vector<Record>> read_station_rows(Context& context);

/// The stations in stored order; nothing when the table cannot be read. One whose address gives no
/// plain folder name is logged and left out.
std::optional<std::vector<Station>> listed_stations(Context& context);

/// Whether the table can be read and has a row with a name.
bool has_named_station(Context& context);

/// The mail account of the exchange; nothing when SYNCKTO.INF is missing.
std::optional<std::string> read_exchange_account(const Places& places);
void write_exchange_account(const Places& places, std::string_view account);

}  // namespace zodovez::synchronisation
