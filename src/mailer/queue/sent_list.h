#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/path.h"

// READY.DAT, in which the mailer reports the mails that it has sent.

namespace zodovez::mailer {

using MailIds = std::unordered_set<std::string>;

MailIds read_sent_list(const Path& folder);
/// Returns when the id is on the disk.
void add_to_sent_list(const Path& folder, std::string_view id);
/// Removes every mention of these ids, and leaves the others as they stand.
void strike_from_sent_list(const Path& folder, const MailIds& ids);

}  // namespace zodovez::mailer
