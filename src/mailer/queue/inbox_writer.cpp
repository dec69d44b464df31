#include "mailer/queue/inbox_writer.h"

#include "base/text.h"
#include "mailer/queue/inbox_table.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/rescue.h"
#include "platform/file_system.h"
#include "table/rows.h"

namespace zodovez::mailer {
namespace {

/// The server key in a line of the seen list, if the line is the account's.
std::string key_in(std::string_view line, std::string_view account) {
    return std::string(equal_ignoring_case(after(line, " "), trim(account)) ? before(line, " ")
                                                                            : "");
}

void strike_from_seen_list(const Path& list, std::string_view account, const ServerKeys& keys) {
    const std::string text = platform::read_file_if_present(list);
    auto lines = split(text, crlf);
    const auto struck =
        std::erase_if(lines, [&](auto line) { return keys.contains(key_in(line, account)); });
    if (struck == 0) {
        return;
    }
    if (const std::string rest = join(lines, crlf);
        !is_blank(rest) || !platform::remove_file(list)) {
        platform::replace_file(list, rest);
    }
}

void append_to_inbox(Table& inbox, std::string_view account, const ReceivedMail& mail,
                     std::string_view server_key) {
    Record row = inbox.blank_record();
    row.set_text("ABSENDER", mail.absender);
    row.set_text("BETREFF", mail.betreff);
    row.set_text("MESSAGE", mail.message);
    row.set_text("FILES", mail.files);
    row.set_text("KONTO", trim(account));
    row.set_text("MAILID", random_id());
    row.set_text("SERVERID", server_key);
    append_row(inbox, row);
}

enum class Rescue { first, not_now };

/// For one who holds the turn on the inbox.
ServerKeys keys_in(Context& context, std::string_view account, Rescue rescue) {
    ServerKeys keys;
    const std::string seen = platform::read_file_if_present(seen_list(context.folder));
    for (const auto line : split(seen, crlf)) {
        keys.insert(key_in(line, account));
    }
    if (rescue == Rescue::first) {
        rescue_if_damaged(context, inbox_name);
    }
    if (inbox_exists(context.folder)) {
        const Table inbox = open_inbox(context);
        for (const Record& row : inbox.records()) {
            if (is_for(row, account)) {
                keys.insert(row.trimmed("SERVERID"));
            }
        }
    }
    keys.erase("");
    return keys;
}

}  // namespace

void store_in_inbox(Context& context, std::string_view account, const ReceivedMail& mail,
                    std::string_view server_key) {
    InboxWriter writer(context);
    writer.store(account, mail, server_key);
    writer.flush();
}

void InboxWriter::store(std::string_view account, const ReceivedMail& mail,
                        std::string_view server_key) {
    const auto lock = MailLock::take(context_.folder, MailLock::On::inbox);
    with_rescue(context_, inbox_name, [&] {
        try {
            if (!inbox_) {
                inbox_ = open_inbox(context_);
            }
            append_to_inbox(*inbox_, account, mail, server_key);
        } catch (...) {
            // A rescue puts the inbox aside, and so must find it closed.
            inbox_.reset();
            throw;
        }
    });
}

void InboxWriter::flush() {
    if (inbox_) {
        const auto lock = MailLock::take(context_.folder, MailLock::On::inbox);
        inbox_->flush();
        inbox_.reset();
    }
}

ServerKeys InboxWriter::flush_and_read_keys(std::string_view account) {
    const auto lock = MailLock::take(context_.folder, MailLock::On::inbox);
    if (inbox_) {
        inbox_->flush();
        inbox_.reset();
    }
    return keys_in(context_, account, Rescue::not_now);
}

ServerKeys stored_server_keys(Context& context, std::string_view account) {
    const auto lock = MailLock::take(context.folder, MailLock::On::inbox);
    // A damaged inbox would stop every fetch, and a row whose memos are not whole is dropped when
    // it is read: so its sound rows are rescued first. A mail whose row is lost is then fetched
    // again, and not deleted on the server as if it were stored.
    return keys_in(context, account, Rescue::first);
}

void forget_server_keys(Context& context, std::string_view account, const ServerKeys& keys) {
    if (keys.empty()) {
        return;
    }
    const auto lock = MailLock::take(context.folder, MailLock::On::inbox);
    if (inbox_exists(context.folder)) {
        Table inbox = open_inbox(context);
        for (const Record& row : inbox.records()) {
            if (is_for(row, account) && keys.contains(row.trimmed("SERVERID"))) {
                update_row(inbox, row.position(),
                           [](Record& stored) { stored.set_blank("SERVERID"); });
            }
        }
    }
    strike_from_seen_list(seen_list(context.folder), account, keys);
}

}  // namespace zodovez::mailer
