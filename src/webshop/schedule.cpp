/*
 * Paces the mail cycles by a due time in `shop_.pause`, a count of seconds on the scale of
 * `seconds2000`. `bestell_abruf` runs a cycle once that time has come, and the cycle sets the next
 * one; the countdown may pull it forward. `check_markers` reads request files in the program
 * folder and holds cycles back through `stop_`. No method here loops, so progress depends on
 * repeated calls.
 */
#include "webshop/schedule.h"

#include <fmt/format.h>

#include "base/text.h"
#include "common/files.h"
#include "common/waits.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/mailer_program.h"
#include "platform/file_system.h"
#include "webshop/mail_cycle.h"

namespace zodovez::webshop {
namespace {

using namespace std::chrono_literals;

constexpr auto first_pause = 20s;
constexpr auto pause_between_cycles = 70s;
/// More than this can only be left when the clock was set back.
constexpr auto longest_pause = 300s;
constexpr auto longest_stop = 600s;

// Rounds up because the due time is kept in whole seconds: a paced 1.2 seconds becomes 2, not 1.
std::int64_t paced_seconds(const Context& context, std::chrono::seconds duration) {
    return std::chrono::ceil<std::chrono::seconds>(paced(context, duration)).count();
}

}  // namespace

Schedule::Schedule(Shop& shop, std::function<void(Light)> ampel)
    : shop_(shop), ampel_(std::move(ampel)) {
    pause_for(first_pause);
}

bool Schedule::cycle_is_due() { return !stop_ && shop_.pause <= seconds2000(shop_.context); }

void Schedule::bestell_abruf(bool direct) {
    if ((direct && !stop_) || cycle_is_due()) {
        run_cycle(direct);
    }
    show_pause();
}

void Schedule::show_pause() {
    ampel_(stop_ ? Light::red : Light::green);
    if (!stop_) {
        attempt(shop_.context, [&] { count_down(); });
    }
}

void Schedule::run_cycle(bool direct) {
    Context& context = shop_.context;
    mail_waits_ = false;
    const bool went_well = attempt(context, [&] {
        // If `istmaileran` gives true, the inbox is left alone, but waiting mail is still sent and
        // the next pause still begins.
        if (!mailer::istmaileran(context)) {
            delete_file(context, file("OK.INF"));
            aktstatus(shop_,
                      direct ? "Direkt-Modus: Abrufen der Nachrichten" : "Abrufen der Nachrichten");
            ampel_(Light::amber);
            mail_waits_ = fetch_and_book(shop_);
        }
    });
    // A failed fetch counts as waiting mail. Otherwise the mail still in the inbox would end the
    // pause at once, and the failing cycle would repeat without a rest.
    mail_waits_ = mail_waits_ || !went_well;
    attempt(context, [&] { send_waiting_mail(shop_); });
    pause_for(pause_between_cycles);
    aktstatus(shop_, "Warten auf weiteren Zeitinterval");
    attempt(context, [&] { aktzustand(context); });
}

void Schedule::count_down() {
    Context& context = shop_.context;
    // With an unchanged pace, a normal pause leaves at most 70 seconds. A clock set back by an
    // hour could leave 3,670, which is over 300, so the pause starts afresh.
    if (shop_.pause - seconds2000(context) > paced_seconds(context, longest_pause)) {
        pause_for(pause_between_cycles);
    }
    const std::int64_t now = seconds2000(context);
    if (shop_.pause <= now) {
        return;
    }
    if (!mail_waits_ && mailer::inbox_has_mail(context, mailerkontoname)) {
        // This only makes the cycle due; the next call of `bestell_abruf` runs it.
        shop_.pause = now;
        return;
    }
    aktstatus(shop_, "Pause: " + countdown_text(shop_.pause - now));
    if (!platform::file_exists(file("OK.INF"))) {
        platform::write_file(file("OK.INF"), "");
    }
}

void Schedule::pause_for(std::chrono::seconds duration) {
    shop_.pause = seconds2000(shop_.context) + paced_seconds(shop_.context, duration);
}

void Schedule::check_markers() {
    Context& context = shop_.context;
    attempt(context, [&] {
        if (stop_) {
            keep_stop();
        } else if (platform::file_exists(file("STOP.INF"))) {
            begin_stop();
        } else if (platform::file_exists(file("WEBSHOP.INF"))) {
            // Removed before the start, so that a start that throws does not leave the request
            // behind for the next check.
            delete_file(context, file("WEBSHOP.INF"));
            start_companion(context, "WEBSHOP.EXE");
        }
    });
}

void Schedule::begin_stop() {
    stop_ = true;
    stoptime_ = shop_.context.clock.since_epoch() + longest_stop;
    ampel_(Light::red);
    aktstatus(shop_, "System angehalten");
    platform::write_file(file("OK.INF"), "OK");
}

void Schedule::keep_stop() {
    Context& context = shop_.context;
    const auto left = stoptime_ - context.clock.since_epoch();
    if (left <= 0s || !platform::file_exists(file("STOP.INF"))) {
        stop_ = false;
        aktstatus(shop_, "System aktiviert #1");
        // STOP.INF must also go when the 600 seconds have run out, or the next check would begin a
        // new stop.
        delete_file(context, file("STOP.INF"));
        delete_file(context, file("OK.INF"));
        aktstatus(shop_, "System aktiviert #2");
        return;
    }
    // Adding half a second rounds to the nearest second: 1,499 ms shows 1, and 1,500 ms shows 2.
    aktstatus(shop_, fmt::format("System angehalten für {} Sekunden"_1252, (left + 500ms) / 1s));
    if (readdat(file("OK.INF")) != "OK") {
        platform::write_file(file("OK.INF"), "OK");
    }
}

}  // namespace zodovez::webshop
