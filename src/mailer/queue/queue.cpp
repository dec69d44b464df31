#include "mailer/queue/queue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/text.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/rescue.h"
#include "mailer/queue/sent_list.h"
#include "platform/file_system.h"
#include "table/rows.h"

namespace zodovez::mailer {
namespace {

using Positions = std::vector<RecordNumber>;

MailLock lock_outbox(const Context& context) {
    return MailLock::take(context.folder, MailLock::On::outbox);
}

Record queue_row(const OutgoingMail& mail, std::string_view id) {
    Record row(queue_structure());
    row.set_text("KONTO", mail.account);
    row.set_text("EMAILTO", mail.to);
    row.set_text("EMAILCC", mail.cc);
    row.set_text("SUBJECT", mail.subject);
    row.set_text("MSG", mail.text);
    row.set_text("ANLAGEN", mail.attachments);
    row.set_text("IDNUMMER", id);
    return row;
}

/// By field name, since a table that another program made may have other widths.
Record copy_for(const Table& table, const Record& row) {
    Record copy = table.blank_record();
    copy.assign(row);
    return copy;
}

MailIds ids_of(std::span<const Record> rows) {
    MailIds ids;
    for (const Record& row : rows) {
        ids.insert(row.trimmed("IDNUMMER"));
    }
    ids.erase("");
    return ids;
}

/// A rescue keeps the rows that it can read, so a second try appends only the others.
void append_to_queue(Context& context, std::span<const Record> rows) {
    bool tried = false;
    with_rescue(context, queue_name, [&] {
        Table queue = open_or_renew(context, queue_name, queue_structure());
        MailIds present;
        if (std::exchange(tried, true)) {
            for (const Record& row : queue.records()) {
                present.insert(row.trimmed("IDNUMMER"));
            }
        }
        for (const Record& row : rows) {
            if (const std::string id = row.trimmed("IDNUMMER");
                id.empty() || !present.contains(id)) {
                append_row(queue, copy_for(queue, row));
            }
        }
        queue.flush();
    });
}

void append_to_journal(Context& context, std::span<const Record> queued) {
    auto journal = try_open_or_renew(context, journal_name, journal_structure());
    if (!journal) {
        log_error(
            context, ErrorNumber::locked,
            "POSTOUT.DBF ist in Benutzung. Der Versand einer E-Mail wird nicht überwacht."_1252);
        return;
    }
    const DateTime now = context.clock.now();
    for (const Record& mail : queued) {
        Record row = copy_for(*journal, mail);
        row.set_logical("GESENDET", false);
        row.set_logical("MAILOUT", true);
        row.set_date("DATUM", now.date);
        row.set_text("UHRZEIT", now.time());
        append_row(*journal, row);
    }
    journal->flush();
}

/// A caller that is told of a failure hands the mails in again, so they must not go out as well.
void journal_or_withdraw(Context& context, std::span<const Record> queued) {
    try {
        with_rescue(context, journal_name, [&] { append_to_journal(context, queued); });
    } catch (const Error&) {
        attempt(context, [&] {
            const MailIds withdrawn = ids_of(queued);
            Table queue = open_or_renew(context, queue_name, queue_structure());
            for (const Record& row : queue.records()) {
                if (withdrawn.contains(row.trimmed("IDNUMMER"))) {
                    remove_row(queue, row.position());
                }
            }
        });
        throw;
    }
}

void create_journal_and_archive(Context& context) {
    for (const auto name : {archive_name, journal_name}) {
        if (!platform::file_exists(context.folder / name)) {
            try_open_or_renew(context, name, journal_structure());
        }
    }
}

/// The rows of the journal, by what `postausgang` has to do with them.
struct JournalSurvey {
    Positions unsent, reported, marked;
};

JournalSurvey survey(const Table& journal, const MailIds& sent) {
    JournalSurvey rows;
    for (const Record& row : journal.records()) {
        const std::string id = row.trimmed("IDNUMMER");
        if (id.empty() || !row.logical("MAILOUT")) {
            continue;
        }
        auto& group = row.logical("GESENDET") ? rows.marked
                      : sent.contains(id)     ? rows.reported
                                              : rows.unsent;
        group.push_back(row.position());
    }
    return rows;
}

void mark_as_sent(const Path& folder, Table& journal, const JournalSurvey& rows) {
    MailIds settled;
    for (const auto position : rows.reported) {
        if (journal.update(position, [](Record& row) { row.set_logical("GESENDET", true); })) {
            settled.insert(journal.read(position).trimmed("IDNUMMER"));
        }
    }
    // An interrupted call may have marked these without striking them.
    for (const auto position : rows.marked) {
        settled.insert(journal.read(position).trimmed("IDNUMMER"));
    }
    if (!settled.empty()) {
        journal.flush();
        strike_from_sent_list(folder, settled);
    }
}

MailIds last_ids(const Table& archive, std::size_t count) {
    const RecordNumber rows = archive.record_count();
    const auto first = static_cast<RecordNumber>(rows > count ? rows - count + 1 : 1);
    MailIds ids;
    for (const Record& row : archive.records(Deleted::hidden, first)) {
        ids.insert(row.trimmed("IDNUMMER"));
    }
    return ids;
}

void move_to_archive(Context& context, Table& journal, const Positions& positions) {
    if (positions.empty() || !platform::file_exists(context.folder / archive_name)) {
        return;
    }
    Table archive = open_or_renew(context, archive_name, journal_structure());
    const MailIds copied_before = last_ids(archive, positions.size());
    for (const auto position : positions) {
        const Record row = journal.read(position);
        if (!copied_before.contains(row.trimmed("IDNUMMER"))) {
            append_row(archive, copy_for(archive, row));
        }
    }
    archive.flush();
    for (const auto position : positions) {
        journal.remove(position);
    }
}

void queue_again(Context& context, const Table& journal, const Positions& positions) {
    if (positions.empty()) {
        return;
    }
    Table queue = open_or_renew(context, queue_name, queue_structure());
    for (const auto position : positions) {
        attempt(context, [&] { append_row(queue, copy_for(queue, journal.read(position))); });
    }
}

bool names_an_account(const Table& queue) {
    for (const Record& row : queue.records()) {
        if (!row.trimmed("KONTO").empty()) {
            return true;
        }
    }
    return false;
}

void remove_rows_of(Table& table, std::string_view account) {
    for (const Record& row : table.records()) {
        if (is_for(row, account)) {
            remove_row(table, row.position());
        }
    }
}

bool is_command(const OutgoingMail& mail) {
    return trim(mail.to) == system_recipient && trim(mail.cc) == system_recipient;
}

/// Queues and journals mails that are no commands, each table with one flush for all.
bool queue_and_journal(Context& context, IdJournal& ids, std::span<const OutgoingMail> mails) {
    return attempt(context, [&] {
        std::vector<Record> rows, journaled;
        for (const OutgoingMail& mail : mails) {
            rows.push_back(queue_row(mail, ids.einmal_nummer()));
            if (trim(mail.to) != system_recipient) {
                journaled.push_back(rows.back());
            }
        }
        const auto lock = lock_outbox(context);
        create_journal_and_archive(context);
        append_to_queue(context, rows);
        if (!journaled.empty()) {
            journal_or_withdraw(context, journaled);
        }
    });
}

}  // namespace

bool mailgo(Context& context, IdJournal& ids, const OutgoingMail& mail) {
    return mailgo_all(context, ids, {&mail, 1}) == 1;
}

std::size_t mailgo_all(Context& context, IdJournal& ids, std::span<const OutgoingMail> mails) {
    std::size_t done = 0;
    while (done < mails.size()) {
        if (is_command(mails[done])) {
            if (!queue_fetch(context, mails[done].account)) {
                break;
            }
            ++done;
            continue;
        }
        const auto batch = mails.subspan(done);
        const auto end = std::ranges::find_if(batch, is_command);
        const auto count = static_cast<std::size_t>(end - batch.begin());
        if (!queue_and_journal(context, ids, batch.first(count))) {
            break;
        }
        done += count;
    }
    return done;
}

bool queue_fetch(Context& context, std::string_view account) {
    const OutgoingMail command{std::string(account), std::string(system_recipient),
                               std::string(system_recipient), std::string(fetch_subject)};
    return attempt(context, [&] {
        const auto lock = lock_outbox(context);
        create_journal_and_archive(context);
        append_to_queue(context, std::array{queue_row(command, "")});
    });
}

void postausgang(Context& context) {
    attempt(context, [&] {
        const auto lock = lock_outbox(context);
        if (queue_exists(context) || !platform::file_exists(context.folder / journal_name)) {
            return;
        }
        rescue_if_damaged(context, journal_name);
        Table journal = open_or_renew(context, journal_name, journal_structure());
        const auto rows = survey(journal, read_sent_list(context.folder));
        attempt(context, [&] { queue_again(context, journal, rows.unsent); });
        mark_as_sent(context.folder, journal, rows);
        with_rescue(context, archive_name, [&] { move_to_archive(context, journal, rows.marked); });
    });
}

bool queue_exists(const Context& context) {
    return platform::file_exists(context.folder / queue_name);
}

void drop_empty_queue(Context& context) {
    attempt(context, [&] {
        const auto lock = lock_outbox(context);
        if (queue_exists(context)) {
            Table queue = open_or_renew(context, queue_name, queue_structure());
            if (names_an_account(queue)) {
                return;
            }
            remove_rows_of(queue, "");
        }
        discard_if_empty(context.folder / queue_name);
    });
}

void drop_mail_of(Context& context, MailTable table, std::string_view account) {
    const bool is_queue = table == MailTable::queue;
    const auto name = is_queue                      ? queue_name
                      : table == MailTable::journal ? journal_name
                                                    : archive_name;
    attempt(context, [&] {
        const auto lock = lock_outbox(context);
        if (platform::file_exists(context.folder / name)) {
            Table rows =
                open_or_renew(context, name, is_queue ? queue_structure() : journal_structure());
            remove_rows_of(rows, account);
        }
        discard_if_empty(context.folder / name);
    });
}

}  // namespace zodovez::mailer
