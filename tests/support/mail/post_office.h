#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mailer/queue/mail.h"
#include "support/site.h"

// Plays the mailer within the test's process, with the real mailer's code for queue and inbox.

namespace zodovez::test {

/// The rows of the queue, fetch commands included, or of "POSTOUT.DBF" or "POSTHIST.DBF".
std::vector<mailer::OutgoingMail> queued_mails(const Context& context,
                                               std::string_view table = "MAILOUT.DBF");

/// Reports every queued mail as sent and deletes the queue. Gives the mails, without the commands.
std::vector<mailer::OutgoingMail> send_queued_mails(Context& context);

/// Stores a mail as fetched for the account, which may be empty.
void put_in_inbox(Context& context, std::string_view account, const mailer::ReceivedMail& mail);

/// Carries mail between sites whenever one of them starts its mailer.
class PostOffice {
public:
    /// Gives the site a MAILER.EXE that this office plays, and the account its address.
    void serve(Site& site, std::string_view account, std::string_view address);

    /// The mail that waits to be fetched, which a test may add to, drop, double or reorder.
    std::vector<mailer::ReceivedMail>& mailbox(std::string_view address);

    /// Does what one start of the site's mailer does.
    void run_mailer(Context& context);

    /// All mails that were taken, in order.
    std::vector<mailer::OutgoingMail> sent;
    /// The accounts whose mail was fetched, in order.
    std::vector<std::string> fetched;
    /// The mails for which this is true are not sent, and stay in their journal.
    std::function<bool(const mailer::OutgoingMail&)> refuses;

private:
    class Postman;

    std::map<std::pair<std::string, std::string>, std::string> addresses_;  ///< by folder, account
    std::map<std::string, std::vector<mailer::ReceivedMail>> mailboxes_;
};

}  // namespace zodovez::test
