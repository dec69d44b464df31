#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "synchronisation/packages/stamps.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/station_table.h"

// The way of a station's settings and numbers: into its first package at the head office, and from
// there into DATEN\SYNCSET.DBF and TANREM at the station.

namespace zodovez::synchronisation {

/// Puts the station's row and numbers into its MAIL001, in place of older ones. Makes that package
/// when it is missing, and begins a transfer with it when no other package waits.
void copy_nr_to_ausgang(Context& context, const Station& station);

/// Whether a package's file of that name, in capitals, is one that `take_over_settings` installs.
bool is_installed_at_station(std::string_view name);

struct ReceivedSettings {
    Stamp sending = no_stamp;
    std::string_view sender;
    std::string_view package;
};

/// Keeps a package's settings for `take_over_settings`, unless newer ones were kept or taken.
void keep_settings(Context& context, const ReceivedSettings& settings);

/// Installs the settings and numbers that were kept, if any. Damaged settings are logged, and the
/// old ones stay.
void take_over_settings(Context& context);

Path station_copy_path(const Places& places);

/// The station's own row, with the current fields. Nothing when it is missing or in use; a damaged
/// one is deleted, so that the next run fetches it anew.
std::optional<Record> read_station_copy(Context& context);

}  // namespace zodovez::synchronisation
