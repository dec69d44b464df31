#pragma once

#include <optional>
#include <string_view>

#include "synchronisation/run.h"

// A station's program, apart from its window.

namespace zodovez::synchronisation {

inline constexpr LogStyle relayfield_log{.file = "REMOTE.LOG",
                                         .with_seconds = true,
                                         .before_number = "/Fehler:",
                                         .silent = ErrorNumber::numeric_overflow,
                                         .shows_repeats = true};

/// The Status line until the run begins.
inline constexpr std::string_view relayfield_ready = "Bereit: Warte auf Datenabruf...";

/// The mail account of every station.
inline constexpr std::string_view station_account = "REMOTE";

/// What the start of the program found.
struct FieldStart {
    bool newversion = false;  ///< there was no journal, so this program run sends no records
};

/// All that comes before the window: tidies up after an interrupted run and looks for the mail
/// account. Nothing when that is missing; the user has been warned then.
std::optional<FieldStart> start_relayfield(Context& context);

/// One run of a station. Its failures go to the error log.
RunEnd remote(Context& context, const FieldStart& start, const ResendQuestion& ask,
              const PackageLimits& limits = {});

}  // namespace zodovez::synchronisation
