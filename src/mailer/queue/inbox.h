#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "mailer/queue/mail.h"

namespace zodovez::mailer {

/// Whether the inbox holds mail for the account, or mail that names no account.
bool inbox_has_mail(Context& context, std::string_view account);

/// One pass over an account's mail in the inbox MAILIN.DBF.
class Inbox {
public:
    Inbox(Context& context, std::string_view account);
    /// Lets go of the inbox and removes it when no mail is left in it.
    ~Inbox();

    /// The next mail that this pass has not given yet. Nothing at the end, while the mailer runs
    /// or a queue waits for it, and when the inbox is in use. The mail stays in the inbox.
    std::optional<ReceivedMail> lese_mail();

    /// Takes the mail given last out of the inbox for good. Call it once the mail is safely stored
    /// or refused for good; without it, a later pass gives the mail again.
    void confirm();
};

}  // namespace zodovez::mailer
