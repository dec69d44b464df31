#pragma once

#include "common/context.h"

namespace zodovez::mailer {

/// All that MAILER.EXE does: announces itself, works through the folder's queue and signs off.
/// It leaves the work to a mailer that is at it already. Failures go to the log; false when the
/// queue had to stay.
bool run_mailer(Context& context);

}  // namespace zodovez::mailer
