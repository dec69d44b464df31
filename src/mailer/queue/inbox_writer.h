#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "common/context.h"
#include "mailer/queue/mail.h"

// The mailer's side of the inbox. A mail's server key (no blanks, 100 characters at most) tells it
// from all others in its mailbox, and is remembered for as long as the server may still hold the
// mail. Failures are thrown.

namespace zodovez::mailer {

using ServerKeys = std::unordered_set<std::string>;

/// Returns when the mail is on the disk. It gets an id of its own.
void store_in_inbox(Context& context, std::string_view account, const ReceivedMail& mail,
                    std::string_view server_key = {});

/// The mails that were stored but are not known to be deleted on the server.
ServerKeys stored_server_keys(Context& context, std::string_view account);

/// Notes that these mails are gone from the server.
void forget_server_keys(Context& context, std::string_view account, const ServerKeys& keys);

}  // namespace zodovez::mailer
