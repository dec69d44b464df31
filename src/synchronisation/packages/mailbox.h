#pragma once

#include <functional>

#include "mailer/queue/mail.h"
#include "synchronisation/run.h"

namespace zodovez::synchronisation {

/// Starts the mailer and waits for its end.
void run_mailer_to_its_end(Context& context);

/// Has the mailer fetch the exchange's mail; false when the command could not be queued.
bool fetch_mail(Run& run);

enum class Sorted {
    for_good,
    not_yet,  ///< the mail stays in the inbox for a later run
};

/// Hands each mail of the inbox to `sort`, and then queues the buffered replies. A mail on which
/// `sort` fails stays in the inbox.
void sort_inbox(Run& run, const std::function<Sorted(const mailer::ReceivedMail&)>& sort);

}  // namespace zodovez::synchronisation
