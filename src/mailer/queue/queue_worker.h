#pragma once

#include <string_view>

#include "common/context.h"
#include "mailer/queue/mail.h"
#include "table/table.h"

// The mailer's side of the queue.

namespace zodovez::mailer {

/// Carries out what the queue's rows ask for. A failure, thrown or not, concerns that row alone.
class Courier {
public:
    virtual ~Courier() = default;
    /// True when the server has taken the mail.
    virtual bool send(const OutgoingMail& mail) = 0;
    virtual void fetch(std::string_view account) = 0;
    /// The queue is gone, and nobody can begin a new one before this returns. A mailer that signs
    /// off here is never thought to be running by a program whose mail it will not see.
    virtual void sign_off() {}
};

/// The mail in a row of the queue, the journal or the archive.
OutgoingMail mail_in_row(const Record& row);
bool is_fetch_command(const OutgoingMail& mail);

/// Works through the queue, also through the rows that are added meanwhile, reports the sent mails
/// in READY.DAT and deletes the queue. After an interruption it goes on where it stopped.
void work_off_queue(Context& context, Courier& courier);

}  // namespace zodovez::mailer
