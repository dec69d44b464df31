#pragma once

#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

enum class MailType { ordinary = 0, undeliverable = 1, automatic_reply = 2, mailbox_full = 3 };

/// Tells by key words whether a mail was written by a mail system. The lowest type that fits wins.
MailType mailtyp(Context& context, std::string_view subject, std::string_view text);

}  // namespace zodovez::webshop
