/*
 * Cleans up after a booking. order_check divides the orders that are still new by means of the
 * BookingNote: those that already carry a number noted for them have failed, the others were held
 * back. The failed ones are reported and marked, and the note goes once no new order depends on
 * it. delete_oldmail separately packs the journal of sent mail.
 */
#include "webshop/booking/order_check.h"

#include "base/text.h"
#include "common/files.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mail_tables.h"
#include "webshop/booking/order_numbers.h"
#include "webshop/outgoing_mail.h"
#include "webshop/tables.h"
#include "webshop/trace.h"

namespace zodovez::webshop {
namespace {

void send_error_notice(Shop& shop) {
    const ShopSettings& settings = shop.settings;
    // A blank text switches the notices off.
    if (is_blank(settings.dfehltext01)) {
        return;
    }
    for (const std::string& address : {settings.errormailadresse1, settings.errormailadresse2}) {
        const std::string_view recipient = recipient_for(settings, address);
        // recipient_for may yield nothing even for an address that is filled in, so both are
        // tested.
        if (!address.empty() && !recipient.empty()) {
            send_mail(shop, recipient, settings.dfehlbetr01, settings.dfehltext01);
        }
    }
}

}  // namespace

void order_check(Shop& shop) {
    Context& context = shop.context;
    protokoll_write(context, "FUNCTION: ORDER_CHECK");
    auto orders = Table::try_open(context.folder / orderdbf, Access::exclusive);
    if (!orders) {
        return;
    }
    const BookingNote note(context);
    std::vector<RecordNumber> failed;
    bool some_are_held_back = false;
    for (const Record& order : orders->records()) {
        if (is_new_order(order) && note.has_been_through(order)) {
            failed.push_back(order.position());
        } else if (is_new_order(order)) {
            some_are_held_back = true;
        }
    }
    if (!failed.empty()) {
        // Comes before the marking. If the call ends in between, the orders are still new and the
        // next call finds them again.
        send_error_notice(shop);
    }
    for (const RecordNumber position : failed) {
        update_row(*orders, position, [](Record& order) { order.set_text("STATUS", "FEHLER"); });
    }
    // The marks are flushed before the note may go, because without the note these orders could no
    // longer be told from held-back ones.
    orders->flush();
    // While an order is held back, the note stays, as number_for can then return a number already
    // noted for it.
    if (!some_are_held_back) {
        delete_file(context, BookingNote::path(context));
    }
}

void delete_oldmail(Context& context) {
    protokoll_write(context, "FUNCTION: DELETE_OLDMAIL");
    // Another program that found the journal in use would send its mail unwatched.
    const auto turn = mailer::MailLock::take(context.folder, mailer::MailLock::On::outbox);
    // The lock stays in scope until the function ends, so it covers the packing as well as the
    // opening.
    if (auto journal = Table::try_open(context.folder / mailer::journal_name, Access::exclusive)) {
        pack_if_needed(context, *journal);
    }
}

}  // namespace zodovez::webshop
