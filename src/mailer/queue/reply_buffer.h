#pragma once

#include <string_view>

#include "common/context.h"
#include "mailer/queue/id_journal.h"
#include "mailer/queue/mail.h"

// MOPUFFER.DBF holds the mails made while the inbox is read, because a queue would stop the
// reading. No row leaves it before it has been queued.

namespace zodovez::mailer {

/// Makes sure that the buffer exists and can be opened. Rows that wait in it stay.
bool create_mopuffer(Context& context);

/// Puts a mail into the buffer and on the disk. Throws when it cannot.
void buffer_reply(Context& context, const OutgoingMail& mail);

/// Queues the rows of all accounts and deletes the emptied buffer. False when rows had to stay.
bool queue_buffered_replies(Context& context, IdJournal& ids);

/// Deletes the buffer unless rows wait in it.
void drop_empty_reply_buffer(Context& context);

}  // namespace zodovez::mailer
