#pragma once

#include <string>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

// The inbox's files, for those who read it and for the mailer. Callers hold its `MailLock`.

namespace zodovez::mailer {

bool inbox_exists(const Path& folder);

/// Opens the inbox shared, creating it when it is missing. One that another mailer has made gets
/// the fields that it lacks.
Table open_inbox(Context& context);

/// 32 random hexadecimal digits.
std::string random_id();

/// MAILSEEN.DAT: one line for each mail that left the inbox before its server had let go of it.
Path seen_list(const Path& folder);
std::string seen_list_line(std::string_view server_key, std::string_view account);

}  // namespace zodovez::mailer
