#include "mailer/queue/reply_buffer.h"

#include <algorithm>

#include "base/text.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/rescue.h"
#include "platform/file_system.h"
#include "table/rows.h"

namespace zodovez::mailer {
namespace {

constexpr int field_width = 60;

MailLock lock_buffer(const Context& context) {
    return MailLock::take(context.folder, MailLock::On::reply_buffer);
}

Table open_buffer(Context& context) {
    return open_or_renew(context, reply_buffer_name,
                         {Field::text("KONTO", field_width), Field::text("ABSENDER", field_width),
                          Field::text("KOPIE", field_width), Field::text("BETREFF", field_width),
                          Field::memo("TEXT"), Field::memo("FILES")});
}

OutgoingMail mail_in(const Record& row) {
    // The container stays untrimmed: the last file may end with blanks.
    return {row.trimmed("KONTO"),   row.trimmed("ABSENDER"), row.trimmed("KOPIE"),
            row.trimmed("BETREFF"), row.trimmed("TEXT"),     row.text("FILES")};
}

void append_to_buffer(Context& context, const OutgoingMail& mail) {
    Table buffer = open_buffer(context);
    Record row = buffer.blank_record();
    row.set_text("KONTO", trim(mail.account));
    row.set_text("ABSENDER", trim(mail.to));
    row.set_text("KOPIE", trim(mail.cc));
    row.set_text("BETREFF", mail.subject);
    row.set_text("TEXT", mail.text);
    row.set_text("FILES", mail.attachments);
    append_row(buffer, row);
    buffer.flush();
}

void queue_rows(Context& context, IdJournal& ids, Table& buffer) {
    std::vector<OutgoingMail> mails;
    std::vector<RecordNumber> positions;
    for (const Record& row : buffer.records()) {
        mails.push_back(mail_in(row));
        positions.push_back(row.position());
    }
    const std::size_t queued = mailgo_all(context, ids, mails);
    for (std::size_t row = 0; row < queued; ++row) {
        attempt(context, [&] { remove_row(buffer, positions[row]); });
    }
}

/// A cut address would be somebody else's.
void queue_past_buffer(Context& context, const OutgoingMail& mail) {
    IdJournal ids(context);
    if (!mailgo(context, ids, mail)) {
        throw Error(ErrorNumber::mail_failed,
                    concat("Die E-Mail an ", mail.to, " konnte nicht gespeichert werden."));
    }
}

}  // namespace

bool create_mopuffer(Context& context) {
    return attempt(context, [&] {
        const auto lock = lock_buffer(context);
        open_buffer(context);
    });
}

void buffer_reply(Context& context, const OutgoingMail& mail) {
    if (std::max({trim(mail.account).size(), trim(mail.to).size(), trim(mail.cc).size()}) >
        field_width) {
        queue_past_buffer(context, mail);
        return;
    }
    const auto lock = lock_buffer(context);
    with_rescue(context, reply_buffer_name, [&] { append_to_buffer(context, mail); });
}

bool queue_buffered_replies(Context& context, IdJournal& ids) {
    bool emptied = false;
    attempt(context, [&] {
        const auto lock = lock_buffer(context);
        const Path path = context.folder / reply_buffer_name;
        rescue_if_damaged(context, reply_buffer_name);
        if (platform::file_exists(path)) {
            Table buffer = open_buffer(context);
            queue_rows(context, ids, buffer);
            if (!buffer.records().at_end()) {
                return;
            }
        }
        emptied = true;
        discard_if_empty(path);
    });
    return emptied;
}

void drop_empty_reply_buffer(Context& context) {
    attempt(context, [&] {
        const auto lock = lock_buffer(context);
        discard_if_empty(context.folder / reply_buffer_name);
    });
}

}  // namespace zodovez::mailer
