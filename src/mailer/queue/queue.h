#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/context.h"
#include "mailer/queue/id_journal.h"
#include "mailer/queue/mail.h"

// The way out: the queue MAILOUT.DBF, its journal POSTOUT.DBF and the archive POSTHIST.DBF. All
// programs of a folder share them, so whatever is dropped is dropped for one account only.
// Failures go to the error log and give false.

namespace zodovez::mailer {

/// Queues a mail and journals it; true when it is on the disk. "SYSTEM" as both recipients makes
/// it a command to fetch the account's mail.
bool mailgo(Context& context, IdJournal& ids, const OutgoingMail& mail);
/// Queues and journals the mails in their order, and flushes each table once for a run of mails
/// between commands. Gives how many from the first are on the disk; of the next, none is queued.
std::size_t mailgo_all(Context& context, IdJournal& ids, std::span<const OutgoingMail> mails);

/// Queues the command to fetch the account's mail.
bool queue_fetch(Context& context, std::string_view account);

/// Marks the mails that the mailer has sent, archives those marked earlier, and queues the others
/// again. Does nothing while a queue exists.
void postausgang(Context& context);

/// Whether a queue waits for the mailer.
bool queue_exists(const Context& context);
/// Deletes a queue in which no row names an account.
void drop_empty_queue(Context& context);

enum class MailTable { queue, journal, archive };
/// Drops the rows of `account` and those that name none, and the table when no other is left.
void drop_mail_of(Context& context, MailTable table, std::string_view account);

}  // namespace zodovez::mailer
