/*
 * Gives the mailer tests an installation and short ways to queue mail, read it back and look at
 * its tables and files. Mail enters through queue, which uses the site's own IdJournal, and comes
 * out through take, which reads a real Inbox. take and unsent change the site: one confirms what
 * it reads, the other lets the journal put mail back into the queue.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "support/mail/post_office.h"
#include "support/site.h"

namespace zodovez::mailer {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

template <class Mail>
std::vector<std::string> subjects(const std::vector<Mail>& mails) {
    std::vector<std::string> result;
    for (const auto& mail : mails) {
        // The two kinds of mail name the field differently, so the choice has to fall at compile
        // time; a plain if would not compile.
        if constexpr (std::is_same_v<Mail, OutgoingMail>) {
            result.push_back(mail.subject);
        } else {
            result.push_back(mail.betreff);
        }
    }
    return result;
}

inline std::string every_byte() {
    std::string bytes;
    // An int, because a char of eight bits cannot reach 256 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        bytes += static_cast<char>(code);
    }
    return bytes;
}

/// An installation, as the tests of the mail module use it.
class MailSite : public test::Site {
public:
    // ASSERT_TRUE leaves only this method when it fails, and the calling test goes on.
    void queue(const OutgoingMail& mail) { ASSERT_TRUE(mailgo(context, ids, mail)) << logged(); }

    /// Reads and confirms all the account's mail.
    std::vector<ReceivedMail> take(std::string_view account) {
        std::vector<ReceivedMail> mails;
        Inbox inbox(context, account);
        while (auto mail = inbox.lese_mail()) {
            mails.push_back(*mail);
            inbox.confirm();
        }
        return mails;
    }

    /// The subjects of the mails that the journal queues again.
    std::vector<std::string> unsent() {
        postausgang(context);
        return subjects_in("MAILOUT.DBF");
    }

    std::vector<std::string> subjects_in(std::string_view table) {
        return subjects(test::queued_mails(context, table));
    }
    bool has(std::string_view file) const { return platform::file_exists(*this / file); }
    std::string text_of(std::string_view file) const {
        return platform::read_file_if_present(*this / file);
    }

    IdJournal ids{context};
};

}  // namespace zodovez::mailer
