#pragma once

#include "common/context.h"
#include "mailer/accounts/account.h"
#include "mailer/queue/mail.h"
#include "mailer/transport/transport.h"

namespace zodovez::mailer {

/// Sends a queued mail; true when the server took it for a main recipient. Refused recipients are
/// logged. Copies go out only then, or they would go out again with every new attempt. What fails
/// for another reason than this mail is thrown.
bool send_mail(Context& context, const Account& account, Sender& sender, const OutgoingMail& mail);

}  // namespace zodovez::mailer
