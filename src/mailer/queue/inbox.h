#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/context.h"
#include "mailer/queue/mail.h"
#include "mailer/queue/mail_lock.h"
#include "table/table.h"

namespace zodovez::mailer {

/// Whether the inbox holds mail for the account, or mail that names no account.
bool inbox_has_mail(Context& context, std::string_view account);

/// Whether the mail of that id is still in the inbox, and sound enough to be given again. Throws
/// when that cannot be found out.
bool inbox_holds(Context& context, std::string_view id);

/// One pass over an account's mail in the inbox MAILIN.DBF.
class Inbox {
public:
    Inbox(Context& context, std::string_view account);
    /// Lets go of the inbox and removes it when no mail is left in it.
    ~Inbox();

    /// The next mail that this pass has not given yet. Nothing at the end, while the mailer runs
    /// or a queue waits for it, and when the inbox is in use or another reader has the account's
    /// mail in hand. The mail stays in the inbox.
    std::optional<ReceivedMail> lese_mail();

    /// Takes the mail given last out of the inbox for good. Call it once the mail is safely stored
    /// or refused for good; without it, a later pass gives the mail again.
    /// Throws when it cannot.
    void confirm();

private:
    std::optional<ReceivedMail> next_mail(Table& inbox);
    /// Where the row given last stands now, or 0: others may pack the inbox between our visits.
    RecordNumber last_position(const Table& inbox) const;
    void tidy();

    Context& context_;
    std::string account_;
    std::unordered_set<std::string> given_;
    std::string last_id_;
    RecordNumber last_position_ = 0;
    bool met_unreadable_ = false;
    /// Held while the caller has a mail in hand, so that no other program is given the same.
    std::optional<MailLock> in_hand_;
};

}  // namespace zodovez::mailer
