#include "webshop/mail_cycle.h"

#include <fmt/format.h>

#include "base/text.h"
#include "common/waits.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/reply_buffer.h"
#include "platform/file_system.h"
#include "webshop/booking/booking.h"
#include "webshop/booking/order_check.h"
#include "webshop/intake/intake.h"
#include "webshop/intake/intake_note.h"
#include "webshop/tables.h"

namespace zodovez::webshop {
namespace {

using namespace std::chrono_literals;

constexpr int most_passes = 101;
constexpr int status_attempts = 3;

void start_mailer(Context& context) {
    if (mailer::runmailer(context)) {
        // The launcher only knows of the program started last, so the companion must wait for this.
        mailer::wait_for_mailer_start(context);
    }
    start_companion(context, "WEXOMAIL.EXE");
}

void wait_for_mailer(Context& context) {
    warte(context, 3);
    mailer::wait_for_mailer_end(context);
}

void fetch(Shop& shop) {
    Context& context = shop.context;
    mailer::postausgang(context);
    if (mailer::queue_fetch(context, mailerkontoname)) {
        start_mailer(context);
    }
    aktstatus(shop, "Warte auf Mailabruf...");
    wait_for_mailer(context);
    aktstatus(shop, "Mailabruf beendet...#1");
    warte(context, 3);
}

/// Makes passes for as long as they get on, and gives the last.
Pass read_inbox(Shop& shop) {
    Context& context = shop.context;
    aktstatus(shop, "Mailabruf beendet...#2");
    Table archive = Table::open(context.folder / archive_table, Access::shared);
    aktstatus(shop, "Einlesen der Nachrichten");
    Pass pass;
    for (int count = 0; count < most_passes; ++count) {
        const bool queue_was_in_the_way = mailer::queue_exists(context);
        pass = read_mail(shop, archive);
        if (mailer::queue_exists(context)) {
            sende_die_mailout(shop);
        }
        const bool way_cleared = queue_was_in_the_way && !mailer::queue_exists(context);
        if (!mailer::inbox_has_mail(context, mailerkontoname) ||
            (pass.taken == 0 && !way_cleared)) {
            break;
        }
    }
    aktstatus(shop, "Ende: Einlesen der Nachrichten");
    return pass;
}

void report_empty_inbox(Shop& shop) {
    aktstatus(shop, "Status: Warte - Keine neuen Nachrichten...");
    warte(shop.context, 2);
    aktstatus(shop, "Status: Keine neuen Nachrichten...");
}

void book_new_orders(Shop& shop) {
    Context& context = shop.context;
    // The filters of the booking could remove the row by which an interrupted mail is recognised.
    if (interrupted_mail(context)) {
        return;
    }
    // After an order mail the settings are loaded, and stay as its plug-ins may have changed them.
    if (!shop.neworder && !(booking_is_due(context) && lade_setup2(shop) && shop.settings.loaded)) {
        return;
    }
    aktstatus(shop, "Order-Abwicklung");
    order_abwicklung(shop);
    aktstatus(shop, "'Order' Überprüfung"_1252);
    attempt(context, [&] { order_check(shop); });
    aktstatus(shop, "Löschen alter Nachrichten"_1252);
    delete_oldmail(context);
}

std::string order_counts(Context& context, const Table& orders) {
    const Field& status_field = orders.field("STATUS");
    std::size_t finished = 0;
    std::size_t booked = 0;
    for (const Record& order : orders.records()) {
        const std::string status = order.trimmed(status_field);
        finished += status == "8" ? 1 : 0;
        booked += status == "5" || status == "6" ? 1 : 0;
        context.ui.repaint();
    }
    return fmt::format("{}/{}", finished, booked);
}

}  // namespace

bool fetch_and_book(Shop& shop) {
    Context& context = shop.context;
    shop.neworder = false;
    attempt(context, [&] { fetch(shop); });
    attempt(context, [&] { drop_stale_intake_note(context); });

    Pass pass;
    const bool mail_came = mailer::inbox_has_mail(context, mailerkontoname);
    if (mail_came) {
        attempt(context, [&] { pass = read_inbox(shop); });
    } else {
        report_empty_inbox(shop);
    }
    if (!pass.settings_refused) {
        attempt(context, [&] { book_new_orders(shop); });
    }
    return mail_came && pass.taken == 0;
}

void send_waiting_mail(Shop& shop) {
    Context& context = shop.context;
    mailer::queue_buffered_replies(context, shop.ids);
    if (mailer::queue_exists(context)) {
        attempt(context, [&] { sende_die_mailout(shop); });
    }
    // The first call marks what was sent, and the second moves it to the archive.
    mailer::postausgang(context);
    mailer::postausgang(context);
}

void sende_die_mailout(Shop& shop) {
    aktstatus(shop, "Senden von Nachrichten");
    start_mailer(shop.context);
    wait_for_mailer(shop.context);
    warte(shop.context, 2);
}

void aktzustand(Context& context) {
    const Path path = context.folder / orderdbf;
    for (int tried = 0; tried < status_attempts && platform::file_exists(path); ++tried) {
        if (const auto orders = Table::try_open(path, Access::read_only)) {
            platform::replace_file(context.folder / "STATUS.TXT", order_counts(context, *orders));
            return;
        }
        wait_for_others(context, 500ms);
    }
}

void start_companion(Context& context, std::string_view name) {
    const Path program = context.folder / name;
    if (platform::file_exists(program)) {
        attempt(context, [&] { context.launcher.start(program, context.folder); });
    }
}

}  // namespace zodovez::webshop
