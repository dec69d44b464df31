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

/// Waits until the mailer that we started answers, for about eleven seconds at most. One that has
/// ended already costs no wait.
void wait_for_mailer_start(Context& context);
void wait_for_mailer_end(Context& context);

/// Both waits, with their messages in the Details line.
void warte_auf_mailer(Context& context);

}  // namespace zodovez::mailer
