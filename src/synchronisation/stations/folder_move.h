#pragma once

#include <functional>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

// A station's three folders are named after its address, and follow when that changes.
// docs/formats/folder-move.md describes the note that makes this safe against interruptions.

namespace zodovez::synchronisation {

/// The name of the folders of a station's row. While it has no address they rest under its id.
std::string folder_name_of(const Record& row);

/// Renames the folders from one name to the other, and calls `store` to write the station's row
/// durably. When either fails, the folders keep the name that the table gives.
void move_station_folders(Context& context, const Table& stations, std::string_view from,
                          std::string_view to, const std::function<void()>& store);

/// After an interrupted move, gives the folders the name that the table gives.
void settle_folder_move(Context& context, const Table& stations);
/// The same for a caller that does not have the station table open.
void settle_folder_move(Context& context);

}  // namespace zodovez::synchronisation
