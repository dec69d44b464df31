/*
 * Hands out an account's mail from the inbox table one at a time and removes a mail only when the
 * caller confirms it. lese_mail() opens the table afresh under the inbox lock, and next_mail()
 * picks a row and takes the turn lock for its account. That turn stays in in_hand_ until confirm()
 * or the next lese_mail(). last_id_ and last_position_ find the row again between visits, and
 * given_ keeps a pass from repeating a mail. tidy() discards or packs the table at the end.
 */
#include "mailer/queue/inbox.h"

#include <utility>

#include "base/text.h"
#include "mailer/queue/inbox_table.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/rescue.h"
#include "platform/file_system.h"
#include "table/rows.h"

namespace zodovez::mailer {
namespace {

MailLock lock_inbox(const Context& context) {
    return MailLock::take(context.folder, MailLock::On::inbox);
}

bool mailer_has_work(Context& context) {
    return istmaileran(context) || queue_exists(context) ||
           platform::file_exists((context.folder / queue_name).with_extension(".FPT"));
}

// "Name <x>" gives "x"; without both brackets the whole text is taken, trimmed.
std::string address_in(std::string_view sender) {
    const bool in_brackets = contains(sender, "<") && contains(sender, ">");
    return std::string(trim(in_brackets ? before(after(sender, "<"), ">") : sender));
}

ReceivedMail mail_in(const Record& row, const std::string& id) {
    return {address_in(row.text("ABSENDER")), row.trimmed("BETREFF"), row.text("MESSAGE"),
            row.text("FILES"), id};
}

/// A row that another program has written gets its id when it is first seen.
std::string id_of(Table& inbox, const Record& row) {
    std::string id = row.trimmed("MAILID");
    if (id.empty()) {
        id = random_id();
        update_row(inbox, row.position(), [&](Record& stored) { stored.set_text("MAILID", id); });
        // The id must be in the table before the mail is handed out, because confirm() and
        // inbox_holds() look the row up by it.
        inbox.flush();
    }
    return id;
}

Record row_with_id(const Table& inbox, std::string_view id, RecordNumber expected) {
    // Records count from 1, so an unknown position of 0 starts at the first. Rows before
    // `expected` are not searched.
    for (const Record& row : inbox.records(Deleted::shown, std::max<RecordNumber>(expected, 1))) {
        if (row.trimmed("MAILID") == id) {
            return row;
        }
    }
    throw Error(ErrorNumber::mail_failed, "Die gelesene E-Mail steht nicht mehr in MAILIN.DBF.");
}

/// Packing copies the rows that stay, so it waits until it frees as many as it copies.
void pack_if_worthwhile(const Path& path) {
    auto inbox = Table::try_open(path, Access::exclusive);
    if (!inbox) {
        return;
    }
    RecordNumber taken = 0;
    for (const Record& row : inbox->records(Deleted::shown)) {
        taken += row.deleted() ? 1 : 0;
    }
    // With 10 rows, 4 taken ones are left alone, as 6 would have to be copied; 5 are enough.
    if (taken > 0 && taken >= inbox->record_count() - taken) {
        inbox->pack();
    }
}

}  // namespace

bool inbox_has_mail(Context& context, std::string_view account) {
    bool found = false;
    attempt(context, [&] {
        if (!inbox_exists(context.folder)) {
            return;
        }
        const auto lock = lock_inbox(context);
        // Asked again because another program may have removed the inbox while this one waited for
        // the lock. The first question spares taking the lock when there is no inbox.
        if (!inbox_exists(context.folder)) {
            return;
        }
        const Table inbox = open_inbox(context);
        for (auto rows = inbox.records(); !found && !rows.at_end(); rows.next()) {
            found = is_for(rows.record(), account);
        }
    });
    return found;
}

bool inbox_holds(Context& context, std::string_view id) {
    const auto lock = lock_inbox(context);
    if (!inbox_exists(context.folder)) {
        return false;
    }
    bool found = false;
    with_rescue(context, inbox_name, [&] {
        const Table inbox = open_inbox(context);
        for (Record row : inbox.records()) {
            if (row.trimmed("MAILID") == id) {
                // A matching id shows only that the row can be read. Loading the memos also tries
                // the message and the files, which mail_in() needs.
                row.load_memos();
                found = true;
                break;
            }
        }
    });
    return found;
}

Inbox::Inbox(Context& context, std::string_view account) : context_(context), account_(account) {}

Inbox::~Inbox() { tidy(); }

std::optional<ReceivedMail> Inbox::lese_mail() {
    // Asking for the next mail gives up the turn for the last one. Unconfirmed, that mail stays in
    // the inbox for a later pass.
    in_hand_.reset();
    if (!inbox_exists(context_.folder) || mailer_has_work(context_)) {
        return std::nullopt;
    }
    std::optional<ReceivedMail> mail;
    attempt(context_, [&] {
        const auto lock = lock_inbox(context_);
        Table inbox = open_inbox(context_);
        mail = next_mail(inbox);
    });
    if (!mail) {
        // Runs after the block above has closed the table and released the lock, since tidy()
        // takes the lock itself and packing needs the table exclusively.
        tidy();
    }
    return mail;
}

void Inbox::confirm() {
    // A second call finds no turn and does nothing. The local turn is released last, after the row
    // is gone and the table closed, so no other reader can get the same mail in between.
    const auto turn = std::exchange(in_hand_, std::nullopt);
    if (!turn) {
        return;
    }
    const auto lock = lock_inbox(context_);
    Table inbox = open_inbox(context_);
    const Record row = row_with_id(inbox, last_id_, last_position(inbox));
    if (const std::string server_key = row.trimmed("SERVERID"); !server_key.empty()) {
        // The server may hand this mail out again, and the mailer must still know it then.
        platform::append_to_file(seen_list(context_.folder),
                                 seen_list_line(server_key, row.text("KONTO")),
                                 platform::Flush::yes);
    }
    // Removal comes after the entry in the seen list: if that entry fails, the mail is still in
    // the inbox.
    remove_row(inbox, row.position());
    inbox.flush();
}

std::optional<ReceivedMail> Inbox::next_mail(Table& inbox) {
    for (const Record& row : inbox.records(Deleted::hidden, last_position(inbox) + 1)) {
        if (!is_for(row, account_)) {
            continue;
        }
        // The turn goes by the row's own account, which can differ from account_ where a row names
        // none. If another reader has it, the search ends here instead of going on to later rows.
        auto turn = MailLock::try_take_mail_of(context_.folder, row.text("KONTO"));
        if (!turn) {
            break;
        }
        last_id_ = id_of(inbox, row);
        last_position_ = row.position();
        if (!given_.insert(last_id_).second) {
            continue;
        }
        if (ReceivedMail mail; attempt(context_, [&] { mail = mail_in(row, last_id_); })) {
            in_hand_ = std::move(turn);
            return mail;
        }
        // Its id is already in given_, so this pass does not try the row again; tidy() then has
        // the table examined for damage.
        met_unreadable_ = true;
    }
    return std::nullopt;
}

RecordNumber Inbox::last_position(const Table& inbox) const {
    // The range is checked before the read, as packing may have left fewer rows. If the id no
    // longer matches, 0 makes next_mail() start over at the first row, and given_ skips what was
    // handed out.
    const bool unmoved = last_position_ > 0 && last_position_ <= inbox.record_count() &&
                         inbox.read(last_position_).trimmed("MAILID") == last_id_;
    return unmoved ? last_position_ : 0;
}

void Inbox::tidy() {
    attempt(context_, [&] {
        const Path path = context_.folder / inbox_name;
        if (!platform::file_exists(path) && !platform::file_exists(path.with_extension(".FPT"))) {
            return;
        }
        const auto lock = lock_inbox(context_);
        if (std::exchange(met_unreadable_, false)) {
            rescue_if_damaged(context_, inbox_name);
        }
        if (!discard_if_empty(path)) {
            with_rescue(context_, inbox_name, [&] { pack_if_worthwhile(path); });
        }
    });
}

}  // namespace zodovez::mailer
