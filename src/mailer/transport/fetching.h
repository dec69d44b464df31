#pragma once

#include <string_view>

#include "common/context.h"
#include "mailer/transport/transport.h"

namespace zodovez::mailer {

/// Moves the mailbox's mail into the inbox. A mail is removed only when its row is on the disk,
/// and is not stored again when its removal has not come about. A mail that fails is logged and
/// stays; what fails for the whole mailbox is thrown.
void fetch_into_inbox(Context& context, std::string_view account, Mailbox& mailbox);

}  // namespace zodovez::mailer
