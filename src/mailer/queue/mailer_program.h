#pragma once

#include <string_view>

#include "common/context.h"

namespace zodovez::mailer {

/// The service that the mailer announces while it runs.
inline constexpr std::string_view mailer_service = "JOXMAILER";

/// Whether the mailer runs.
bool istmaileran(Context& context);

/// Starts the mailer, unless it runs; true when it was started. Warns when it is missing.
bool runmailer(Context& context);

/// Waits for the mailer to start, for about eleven seconds at most, and then to end. A mailer that
/// we started and that has ended already costs no wait.
void warte_auf_mailer(Context& context);

}  // namespace zodovez::mailer
