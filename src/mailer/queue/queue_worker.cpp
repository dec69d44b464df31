#include "mailer/queue/queue_worker.h"

#include "base/text.h"
#include "common/waits.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/sent_list.h"
#include "table/rows.h"

namespace zodovez::mailer {
namespace {

constexpr int attempts_to_delete = 50;
constexpr std::chrono::milliseconds between_attempts{100};

void carry_out(const Path& folder, Courier& courier, const Record& row, const MailIds& sent) {
    const OutgoingMail mail = mail_in_row(row);
    const std::string id = row.trimmed("IDNUMMER");
    if (is_fetch_command(mail)) {
        courier.fetch(mail.account);
    } else if (!sent.contains(id) && courier.send(mail) && !id.empty()) {
        add_to_sent_list(folder, id);
    }
}

std::optional<Table> open_queue(Context& context) {
    const auto lock = MailLock::take(context.folder, MailLock::On::outbox);
    if (!queue_exists(context)) {
        return std::nullopt;
    }
    return open_or_renew(context, queue_name, queue_structure());
}

/// False when there was no row to work on.
bool work_off_rows(Context& context, Courier& courier) {
    // While we have the queue open nobody can delete or pack it, so its rows keep their places.
    auto queue = open_queue(context);
    if (!queue) {
        return false;
    }
    const MailIds sent = read_sent_list(context.folder);
    bool worked = false;
    for (RecordNumber position = 1; position <= queue->record_count(); ++position) {
        if (const Record row = queue->read(position); !row.deleted()) {
            attempt(context, [&] { carry_out(context.folder, courier, row, sent); });
            // A mail that failed comes back from the journal.
            const auto lock = MailLock::take(context.folder, MailLock::On::outbox);
            remove_row(*queue, position);
            worked = true;
        }
    }
    return worked;
}

bool finish(Context& context, Courier& courier) {
    const auto lock = MailLock::take(context.folder, MailLock::On::outbox);
    if (!discard_if_empty(context.folder / queue_name)) {
        return false;
    }
    courier.sign_off();
    return true;
}

}  // namespace

OutgoingMail mail_in_row(const Record& row) {
    return {row.trimmed("KONTO"),   row.trimmed("EMAILTO"), row.trimmed("EMAILCC"),
            row.trimmed("SUBJECT"), row.text("MSG"),        row.text("ANLAGEN")};
}

bool is_fetch_command(const OutgoingMail& mail) {
    return mail.to == system_recipient && mail.cc == system_recipient &&
           mail.subject == fetch_subject;
}

void work_off_queue(Context& context, Courier& courier) {
    for (int refusals = 0; refusals < attempts_to_delete;) {
        const bool worked = work_off_rows(context, courier);
        if (finish(context, courier)) {
            return;
        }
        if (!worked) {
            ++refusals;
            wait_for_others(context, between_attempts);
        }
    }
    throw Error(ErrorNumber::locked,
                "MAILOUT.DBF ist in Benutzung und kann nicht gelöscht werden."_1252);
}

}  // namespace zodovez::mailer
