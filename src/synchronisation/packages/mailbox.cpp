/*
 * Runs the mailer and passes received mails to a sorting function. sort_inbox repeats sort_once
 * until a pass has read mail without being stopped by a queue, and queues the buffered replies at
 * the end.
 */
#include "synchronisation/packages/mailbox.h"

#include "common/waits.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/reply_buffer.h"

namespace zodovez::synchronisation {
namespace {

/// False when the inbox gave no mail.
bool sort_once(Run& run, const std::function<Sorted(const mailer::ReceivedMail&)>& sort) {
    bool any = false;
    mailer::Inbox inbox(run.context, run.konto);
    while (const auto mail = inbox.lese_mail()) {
        any = true;
        // Each mail has its own attempt, so one that fails is not confirmed and the next is still
        // read.
        attempt(run.context, [&] {
            if (sort(*mail) == Sorted::for_good) {
                inbox.confirm();
            }
        });
    }
    return any;
}

}  // namespace

void run_mailer_to_its_end(Context& context) {
    attempt(context, [&] {
        mailer::runmailer(context);
        mailer::warte_auf_mailer(context);
    });
}

bool fetch_mail(Run& run) {
    if (!mailer::queue_fetch(run.context, run.konto)) {
        return false;
    }
    run_mailer_to_its_end(run.context);
    return true;
}

void sort_inbox(Run& run, const std::function<Sorted(const mailer::ReceivedMail&)>& sort) {
    constexpr int most_passes = 100;
    Context& context = run.context;
    attempt(context, [&] {
        // The limit ends the wait for an inbox that reports mail but gives none: 100 passes of 100
        // ms are about 10 seconds, besides the mailer's runs.
        for (int pass = 0; pass < most_passes && mailer::inbox_has_mail(context, run.konto);
             ++pass) {
            const bool any = sort_once(run, sort);
            if (mailer::queue_exists(context)) {
                // Another program has queued mail, and that stops the reading.
                run_mailer_to_its_end(context);
            } else if (any) {
                // Mails that are not yet sorted for good stay in the inbox, so another pass would
                // only hand them to `sort` again.
                return;
            } else {
                mailer::postausgang(context);
                wait_for_others(context, std::chrono::milliseconds(100));
            }
        }
    });
    // Outside the attempt, so that replies for mails already stored are queued even when a pass
    // broke off.
    mailer::queue_buffered_replies(context, run.ids);
}

}  // namespace zodovez::synchronisation
