/*
 * Takes the orders of the shop through filters and corrections and then books the new ones one by
 * one. For each, `book` assigns the number, adds the shipping article, chooses the payment slot,
 * makes the sums, queues the confirmation and finally stores the row. These steps share one record
 * in memory, and later ones read fields that earlier ones have set, so their order matters. A
 * failure is caught for each order by itself, and only some errors end the loop.
 */
#include "webshop/booking/booking.h"

#include <fmt/format.h>

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/booking/confirmation.h"
#include "webshop/booking/corrections.h"
#include "webshop/booking/filters.h"
#include "webshop/booking/items.h"
#include "webshop/booking/order_numbers.h"
#include "webshop/booking/terms.h"
#include "webshop/email_address.h"
#include "webshop/outgoing_mail.h"
#include "webshop/tables.h"
#include "webshop/trace.h"

namespace zodovez::webshop {
namespace {

/// Says something about the order in its own log and in the error log.
void remark(Context& context, Record& order, std::string_view message) {
    // The error log is written at once, but the order's own log changes only in the record at hand
    // and reaches the table when `book` stores it.
    log_error(context, ErrorNumber::left_out,
              concat("Auftrag ", order.trimmed("KUNDENNR"), ": ", message));
    const std::string log = order.text("LOGINFO");
    // A log that is blank, or holds just the text for a faultless order, is replaced. Any other
    // log is kept, and the message follows it after an empty line.
    const bool was_faultless = is_blank(log) || log == viewtext(context, 2464);
    order.set_text("LOGINFO",
                   was_faultless ? std::string(message) : concat(log, crlf, crlf, message));
}

void remark_on_left_out(Context& context, Record& order, const std::vector<std::string>& numbers) {
    if (!numbers.empty()) {
        constexpr std::size_t longest_list = 1000;
        remark(context, order,
               concat("Nicht im Artikelstamm gefunden und daher nicht übernommen: "_1252,
                      join(numbers, ", ").substr(0, longest_list)));
    }
}

// A blank field gives tier 1 without a word, and a name that `tier_named` does not know gives tier
// 1 with a remark.
char price_tier(Context& context, Record& order) {
    const std::string tier = order.trimmed("STAFFEL");
    if (const auto named = tier_named(tier)) {
        return *named;
    }
    if (!tier.empty()) {
        remark(context, order,
               concat("Die Preisstaffel '", tier, "' gibt es nicht. Es gilt die Preisstaffel 1."));
    }
    return '1';
}

// Has to run before the payment slot is chosen and the sums are made: it can fill in the payment
// method, and it lengthens the list of articles that `add_up` charges.
void add_shipping_article(Shop& shop, Record& order) {
    if (order.trimmed("ZAHLART").empty() && !shop.settings.bestaetigu) {
        order.set_text("ZAHLART", viewtext(shop.context, 2225));
    }
    if (const std::string number = shipping_article(shop, order); !number.empty()) {
        order.set_text("BESTDATEN", concat(order.trimmed("BESTDATEN"), "artnr", number, "#01;"));
    }
}

/// Enters the sums and gives the item text. Nothing when the sums are too large for their fields.
std::optional<std::string> add_up(Shop& shop, ArticleCatalogue& catalogue, Record& order) {
    Context& context = shop.context;
    // The basis is settled once, so that shipping costs and article prices agree on net or gross.
    const PriceBasis basis{is_billed_net(shop, order), price_tier(context, order)};
    const double shipping = shipping_costs(shop.settings, order.text("VKOSTEN"), basis.nettorech);
    Items items = take_bestell_artikel(shop, catalogue, order.trimmed("BESTDATEN"), basis);
    remark_on_left_out(context, order, items.left_out);

    const double total = items.summe + shipping;
    const Structure& structure = order.structure();
    // Both sums are checked before any field is set. If one does not fit, the sums in the order
    // stay as they were, and without an item text `book` does not confirm it.
    if (!fits(structure.field("SUMVERSAND"), shipping) ||
        !fits(structure.field("SUMAUFTRAG"), total)) {
        remark(context, order, "Die Auftragssumme ist zu groß."_1252);
        return std::nullopt;
    }
    order.set_logical("NETTORECH", basis.nettorech);
    order.set_number("SUMVERSAND", shipping);
    order.set_number("SUMAUFTRAG", total);
    order.set_text("SUMARTIKEL", items.ergebnis2);
    return std::move(items.text);
}

/// Queues the confirmation and marks the order booked, provided that it has a usable address.
void confirm(Shop& shop, const PaymentSlot& slot, Record& order, std::string_view item_text) {
    const std::string email = order.trimmed("EMAIL");
    if (email.empty()) {
        return;
    }
    aktdetail(shop, viewtext(shop.context, 2509));
    if (!email_ok(email)) {
        return;
    }
    const std::string_view recipient = recipient_for(shop.settings, email);
    // With confirmations turned off, or without a recipient, nothing is sent and the order is
    // still marked as booked. The text is built only when it is going to be sent.
    if (shop.settings.bestaetigu && !recipient.empty() &&
        !send_bestaetigung(shop, recipient, slot.abbetreff,
                           confirmation_text(shop, slot, order, item_text))) {
        // This leaves `book` before it stores the order, so the row in the table stays as it was
        // and is still new for the next run.
        throw Error(ErrorNumber::mail_failed,
                    concat("Auftrag ", order.trimmed("KUNDENNR"),
                           " wird gebucht, sobald die Bestätigung gesendet werden kann."_1252));
    }
    order.set_text("STATUS", "5");
}

// `order` is a copy on which all steps work. Its row does not change before `store_row`, whatever
// fails on the way.
void book(Shop& shop, Table& orders, OrderNumbers& numbers, ArticleCatalogue& catalogue,
          Record order) {
    Context& context = shop.context;
    aktdetail(shop, viewtext(context, 2503));
    order.set_text("KUNDENNR", numbers.number_for(order));
    aktdetail(shop, viewtext(context, 2505));

    add_shipping_article(shop, order);
    const PaymentSlot* slot = choose_payment_slot(shop, order);
    // Without a slot the order gets no sums and no confirmation, but it is still stored with its
    // number.
    if (slot != nullptr) {
        if (const auto item_text = add_up(shop, catalogue, order)) {
            confirm(shop, *slot, order, *item_text);
        }
    }
    // After a crash the confirmation may go out twice, but no booked order is without one.
    store_row(orders, order);
    orders.flush();
    if (slot == nullptr && shop.settings.bestaetigu) {
        warn_of_missing_confirmation(context, order);
    }
}

void book_new_orders(Shop& shop, Table& orders) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2501));
    // Declared before `numbers`, which is given the note, so that the note outlives it.
    BookingNote note(context);
    OrderNumbers numbers(shop, note, orders);
    std::optional<ArticleCatalogue> catalogue;
    const std::string progress = viewtext(context, 2502);
    const RecordNumber count = orders.record_count();
    for (const Record& order : orders.records()) {
        aktstatus(shop, fmt::format("{}{}/{}", progress, order.position(), count));
        if (!is_new_order(order) || note.has_been_through(order)) {
            continue;
        }
        // Making the catalogue reads the whole article table, so it waits for the first new order.
        // It stands outside the `attempt` below: a failure here ends the booking, not just one
        // order.
        if (!catalogue) {
            catalogue.emplace(context);
        }
        const bool stored =
            attempt(context, [&] { book(shop, orders, numbers, *catalogue, order); });
        // Without the queue or room on the disk, the other orders would fare no better.
        const ErrorNumber error = lasterror(context);
        // After any other failure the loop goes on with the next order.
        if (!stored && (error == ErrorNumber::mail_failed || error == ErrorNumber::disk_full)) {
            break;
        }
    }
}

bool has_new_order(const Table& orders) {
    for (const Record& order : orders.records()) {
        if (is_new_order(order)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool booking_is_due(Context& context) {
    // Either note makes a run due even when no order is new, and spares the look into the table.
    if (platform::file_exists(BookingNote::path(context)) ||
        platform::file_exists(flood_note(context))) {
        return true;
    }
    const auto orders = Table::try_open(context.folder / orderdbf, Access::read_only);
    // A table that cannot be opened counts as nothing to do.
    return orders && has_new_order(*orders);
}

void order_abwicklung(Shop& shop) {
    Context& context = shop.context;
    trace_lines(context, {"", "FUNCTION: ORDER_ABWICKLUNG"});
    // An exception ends only this block. The lines after it still clear the detail shown and close
    // the trace.
    attempt(context, [&] {
        Table orders = Table::open(context.folder / orderdbf, Access::exclusive);
        remove_floods(shop, orders);
        if (shop.joxinternprg) {
            remove_unwanted_countries(shop, orders);
        }
        // Corrections come before the booking, which takes numbers, sums and addresses from the
        // corrected fields.
        correct_orders(shop, orders);
        book_new_orders(shop, orders);
    });
    aktdetail(shop, "");
    trace_lines(context, {"ENDFUNC: ORDER_ABWICKLUNG", ""});
}

}  // namespace zodovez::webshop
