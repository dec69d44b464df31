#pragma once

#include <string_view>

#include "synchronisation/run.h"

// The head office's program, apart from its window.

namespace zodovez::synchronisation {

inline constexpr LogStyle relayhub_log{.file = "RURIRIR.LOG",
                                       .on_drive_c = true,
                                       .before_number = "6.01/Nr.:",
                                       .silent = ErrorNumber::numeric_overflow};

/// The Status line until the run begins.
inline constexpr std::string_view relayhub_ready = "Bereit: Warte auf Datenabgleich...";

enum class HubStart {
    refused,      ///< a program that it needs is missing; the user has been warned
    no_stations,  ///< the window opens, but no run starts by itself
    ready,
};

/// All that comes before the window: drops the mail that an earlier run left in the queue, creates
/// the station table and looks for the setup program and the mailer.
HubStart start_relayhub(Context& context);

/// One run for all stations. Its failures go to the error log.
RunEnd server(Context& context, const ResendQuestion& ask, const PackageLimits& limits = {});

}  // namespace zodovez::synchronisation
