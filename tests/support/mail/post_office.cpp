/*
 * Runs the real queue code against a courier that keeps mail in memory. A site's launcher triggers
 * `run_mailer`, which works off that site's queue: sent mails land in mailboxes keyed by address,
 * and a fetch moves them from there into the inbox. Sites served by one office thus exchange mail
 * without any process or network.
 */
#include "support/mail/post_office.h"

#include <utility>

#include "base/text.h"
#include "mailer/queue/inbox_writer.h"
#include "mailer/queue/queue_worker.h"
#include "platform/file_system.h"

namespace zodovez::test {

// Lives for one mailer run and binds the shared office to the site whose queue is worked off.
class PostOffice::Postman final : public mailer::Courier {
public:
    Postman(PostOffice& office, Context& context) : office_(office), context_(context) {}

    bool send(const mailer::OutgoingMail& mail) override {
        // A refused mail leaves no trace in the office, neither in `sent` nor in a mailbox.
        if (office_.refuses && office_.refuses(mail)) {
            return false;
        }
        office_.sent.push_back(mail);
        // Each filled field gets one copy, with the whole field as the address.
        for (const auto& recipient : {mail.to, mail.cc}) {
            if (!recipient.empty()) {
                office_.mailbox(recipient).push_back(
                    {address_of(mail.account), mail.subject, mail.text, mail.attachments});
            }
        }
        return true;
    }

    void fetch(std::string_view account) override {
        office_.fetched.emplace_back(account);
        // The mailbox is emptied before its mails are stored, so a second fetch brings none of
        // them again.
        for (const auto& mail : std::exchange(office_.mailbox(address_of(account)), {})) {
            put_in_inbox(context_, account, mail);
        }
    }

private:
    std::string address_of(std::string_view account) {
        // An account that was never served gets an empty address, and thereby a mailbox of its
        // own.
        return office_.addresses_[{context_.folder.utf8(), upper(account)}];
    }

    PostOffice& office_;
    Context& context_;
};

std::vector<mailer::OutgoingMail> queued_mails(const Context& context, std::string_view table) {
    std::vector<mailer::OutgoingMail> mails;
    if (platform::file_exists(context.folder / table)) {
        const Table rows = Table::open(context.folder / table, Access::read_only);
        for (const Record& row : rows.records()) {
            mails.push_back(mailer::mail_in_row(row));
        }
    }
    return mails;
}

std::vector<mailer::OutgoingMail> send_queued_mails(Context& context) {
    // This office refuses nothing and ends with the call, so the copies in its mailboxes are
    // dropped.
    PostOffice office;
    office.run_mailer(context);
    return std::move(office.sent);
}

void put_in_inbox(Context& context, std::string_view account, const mailer::ReceivedMail& mail) {
    mailer::store_in_inbox(context, account, mail);
}

void PostOffice::serve(Site& site, std::string_view account, std::string_view address) {
    // The folder is part of the key because two sites may use the same account name.
    addresses_[{site.context.folder.utf8(), upper(account)}] = address;
    if (!platform::file_exists(site / "MAILER.EXE")) {
        platform::write_file(site / "MAILER.EXE", "");
    }
    // The mailer has finished by the time `start` returns. The handler refers to the office and
    // the site, so both must outlive any start.
    site.launcher.on_start = [this, &site](const Path& program) {
        if (equal_ignoring_case(program.name(), "MAILER.EXE")) {
            run_mailer(site.context);
        }
    };
}

std::vector<mailer::ReceivedMail>& PostOffice::mailbox(std::string_view address) {
    return mailboxes_[lower(address)];
}

void PostOffice::run_mailer(Context& context) {
    Postman postman(*this, context);
    mailer::work_off_queue(context, postman);
}

}  // namespace zodovez::test
