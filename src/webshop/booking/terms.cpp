/*
 * Settles how an order is paid and shipped from its ZAHLART, LAND and SERVERMAIL and the payment
 * slots in the settings. Both slot searches rely on the same test, serves(), but
 * choose_payment_slot() keeps the first fit and shipping_article() the last. With slots 1 and 3
 * fitting, the former returns slot 1 and the latter reads slot 3. choose_payment_slot() may also
 * fill in ZAHLART, without which shipping_article() returns nothing, so for an order without a
 * method it has to run first.
 */
#include "webshop/booking/terms.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "webshop/numbers.h"
#include "webshop/trace.h"

namespace zodovez::webshop {
namespace {

// A slot with an empty dzahlweise fits no order, not even one whose ZAHLART is empty too. An empty
// absemail fits the orders of every shop.
bool serves(const PaymentSlot& slot, const Record& order) {
    return !slot.dzahlweise.empty() &&
           equal_ignoring_case(slot.dzahlweise, order.trimmed("ZAHLART")) &&
           (slot.absemail.empty() ||
            equal_ignoring_case(slot.absemail, order.trimmed("SERVERMAIL")));
}

std::string excerpt(std::string_view text) {
    return text.empty() ? "" : concat(text.substr(0, 10), "...");
}

void trace_choice(Shop& shop, const Record& order, const PaymentSlot& chosen) {
    trace_lines(shop.context, {"", "   ZAHLART     : " + order.trimmed("ZAHLART"),
                               "   _dabbetreff : " + chosen.abbetreff,
                               "   _mzahltext  : " + excerpt(chosen.dabtext), "",
                               "   ------ Variablen aus dem Setup: --------"});
    for (std::size_t i = 0; i < 5; ++i) {
        const PaymentSlot& slot = shop.settings.payments[i];
        trace_lines(shop.context, {fmt::format("   _dzahlweise{}: {}", i, slot.dzahlweise),
                                   fmt::format("   _dabtext{}   : {}", i, excerpt(slot.dabtext)),
                                   fmt::format("   _absemail{}  : {}", i, slot.absemail), ""});
    }
}

}  // namespace

bool is_foreign(const Shop& shop, const Record& order) {
    const std::string country = order.trimmed("LAND");
    return !country.empty() && !equal_ignoring_case(country, shop.unserland);
}

// The semicolons keep a code from matching part of a longer entry: "at" is looked for as ";AT;". A
// country in netto_ustid counts only when the order has a USTIDNR.
bool is_billed_net(const Shop& shop, const Record& order) {
    const std::string code = concat(";", upper(order.trimmed("LAND")), ";");
    return is_foreign(shop, order) &&
           (contains(shop.settings.netto_immer, code) ||
            (contains(shop.settings.netto_ustid, code) && !order.trimmed("USTIDNR").empty()));
}

std::string shipping_article(Shop& shop, const Record& order) {
    Context& context = shop.context;
    if (order.trimmed("ZAHLART").empty()) {
        protokoll_write(context, "Zahlart: Es wurde keine Zahlungsart festgelegt!");
        return {};
    }
    trace_lines(context, {"", "   Zahlart     : " + order.trimmed("ZAHLART")});
    const bool foreign = is_foreign(shop, order);
    std::string article;
    // There is no break, so a later fit replaces an earlier one, and slot 0, visited last, wins
    // over all others.
    for (const std::size_t i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        if (const PaymentSlot& slot = shop.settings.payments[i]; serves(slot, order)) {
            article = trim(foreign ? slot.dausland : slot.dinland);
            trace_lines(context, {foreign ? "   - Ausland" : "   - Inland",
                                  "   Ver.-Artikel: " + article, ""});
        }
    }
    return article;
}

double shipping_costs(const ShopSettings& settings, std::string_view vkosten, bool nettorech) {
    const double costs = mail_amount(vkosten);
    const bool wanted_gross = settings.dstversand && !nettorech;
    // dstshopvers tells that the mail's amount is gross. If that is what is wanted, the amount is
    // returned unrounded.
    if (wanted_gross == settings.dstshopvers) {
        return costs;
    }
    // The rate is a percentage: 19 gives 1.19, so 5.95 gross becomes 5.00 net and the other way
    // round.
    const double factor = 1 + settings.dversandust / 100;
    return round_decimal(wanted_gross ? costs * factor : costs / factor, 2);
}

const PaymentSlot* choose_payment_slot(Shop& shop, Record& order) {
    const auto& slots = shop.settings.payments;
    trace_lines(shop.context, {"   ZAHLART     : " + order.trimmed("ZAHLART"),
                               "   SERVERMAIL  : " + order.trimmed("SERVERMAIL")});
    const auto is_used = [](const PaymentSlot& slot) { return !slot.dzahlweise.empty(); };
    // The default has to be set before the search, because serves() reads ZAHLART from the order.
    if (order.trimmed("ZAHLART").empty() && std::ranges::any_of(slots, is_used)) {
        order.set_text("ZAHLART", shop.settings.dzahlweise);
    }
    const auto found =
        std::ranges::find_if(slots, [&](const PaymentSlot& slot) { return serves(slot, order); });
    // The result points into the shop's settings and is valid only while their slots stay in
    // place.
    const PaymentSlot* chosen = found == slots.end() ? nullptr : &*found;
    trace_choice(shop, order, chosen != nullptr ? *chosen : PaymentSlot());
    return chosen;
}

}  // namespace zodovez::webshop
