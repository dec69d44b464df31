#pragma once

#include <functional>
#include <string_view>

#include "common/context.h"

// A damaged mail table would stop all mail for good. So it is logged and set aside as *.BAD, and
// the rows that can still be read go into a new one. Callers hold the table's `MailLock` and do not
// have it open.

namespace zodovez::mailer {

/// Runs a step that opens the table, and once more after a rescue when it meets damage.
void with_rescue(Context& context, std::string_view name, const std::function<void()>& step);

/// Rescues the table if one of its rows cannot be read.
void rescue_if_damaged(Context& context, std::string_view name);

}  // namespace zodovez::mailer
