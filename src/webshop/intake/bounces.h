#pragma once

#include <string>
#include <string_view>

#include "common/context.h"
#include "webshop/intake/intake_note.h"
#include "webshop/intake/mail_type.h"

namespace zodovez::webshop {

/// The address that a mail system's notice is about: the one in its first line with an "@".
std::string bounced_address(std::string_view text);

/// Blanks the address in the first order and the first row of DEMO.DBF that have it, and lists it
/// in the log of its type. Each of the three that fails is logged and left out.
void retire_address(Context& context, IntakeNote& note, std::string_view address, MailType type);

}  // namespace zodovez::webshop
