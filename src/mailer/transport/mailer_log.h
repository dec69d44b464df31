#pragma once

#include <exception>
#include <string_view>

#include "common/context.h"

namespace zodovez::mailer {

inline constexpr LogStyle mailer_log{.file = "MAILER.LOG", .with_seconds = true};

/// A log of more than half a megabyte becomes MAILER.OLD, in place of the one before.
void rotate_log(const Path& folder) noexcept;

/// Logs that `doing` something for the account has failed, and why.
void log_failure(Context& context, std::string_view account, std::string_view doing,
                 const std::exception& cause);

}  // namespace zodovez::mailer
