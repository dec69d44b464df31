/*
 * Words the confirmation mail for an order and the warning for an order that gets none. The mail
 * text is a template, from the payment slot or else from the message texts, whose placeholders are
 * filled from the order's fields and the item text. Both addresses run through the same function
 * and differ only in their layout tables. Nothing here changes the order.
 */
#include "webshop/booking/confirmation.h"

#include <array>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

/// A line of an address: it is shown when the field `needs` is filled.
struct AddressLine {
    std::string_view needs;
    // Four, as the name line needs them. Shorter lines leave the rest as empty views, which
    // `address_text` must not look up as fields.
    std::array<std::string_view, 4> fields;
};

using AddressLayout = std::array<AddressLine, 7>;

// A post box and a street do not exclude each other: an order with both, and with a town, shows
// all three lines.
constexpr AddressLayout billing_address = {{
    {"FIRMA", {"FIRMA"}},
    {"FIRMA2", {"FIRMA2"}},
    {"ABTEILUNG", {"ABTEILUNG"}},
    {"NAME", {"ANREDE", "TITEL", "VORNAME", "NAME"}},
    {"STRASSE", {"STRASSE"}},
    {"POSTFACH", {"LAND", "POSTFPLZ", "POSTFACH"}},
    {"ORT", {"LAND", "PLZ", "ORT"}},
}};

constexpr AddressLayout delivery_address = {{
    {"LIEFERFIRM", {"LIEFERFIRM"}},
    {"LIEFERFIR2", {"LIEFERFIR2"}},
    {"LIEFERABTE", {"LIEFERABTE"}},
    {"LIEFERNAME", {"LIEFERANRE", "LIEFERTITE", "LIEFERVORN", "LIEFERNAME"}},
    {"LIEFERSTRA", {"LIEFERSTRA"}},
    {"LIEFERPOS2", {"LIEFERLAND", "LIEFERPOS2", "LIEFERPOST"}},
    {"LIEFERORT", {"LIEFERLAND", "LIEFERPLZ", "LIEFERORT"}},
}};

std::string address_text(const Record& order, const AddressLayout& layout) {
    std::string text;
    for (const AddressLine& line : layout) {
        // This one field decides for the whole line: an order with "VORNAME" but no "NAME" shows
        // no name line, not even the salutation.
        if (order.trimmed(line.needs).empty()) {
            continue;
        }
        std::string words;
        for (const std::string_view field : line.fields) {
            words = join_words({words, field.empty() ? "" : order.text(field)});
        }
        // Each line brings its own line end, so an address without any filled key field gives an
        // empty text and no blank lines.
        text += concat(words, crlf);
    }
    return text;
}

std::string personal_salutation(Shop& shop, const Record& order) {
    Context& context = shop.context;
    // The field is compared in capitals, so the three message texts have to be in capitals too.
    // Whatever fits none of them gets the general salutation, without title or name.
    const std::string anrede = upper(order.trimmed("ANREDE"));
    const bool man = anrede == viewtext(context, 2507) || anrede == viewtext(context, 2508);
    if (!man && anrede != viewtext(context, 2391)) {
        return single_spaced(shop.settings.anrede_allg);
    }
    return single_spaced(
        join_words({man ? shop.settings.anrede_herr : shop.settings.anrede_frau,
                    order.text("TITEL"), order.text("VORNAME"), order.text("NAME")}));
}

}  // namespace

std::string confirmation_text(Shop& shop, const PaymentSlot& slot, const Record& order,
                              std::string_view item_text) {
    // The space keeps the amount apart from what follows. In "&BETRAG.EUR" the full stop belongs
    // to the placeholder and goes with it.
    const auto amount = [&](const char* field) {
        return decimal_text(order.number(field), 2) + " ";
    };
    // Number and sums have to be in the record by now, which is why `book` calls `add_up` before
    // the confirmation.
    return replace_each(slot.dabtext.empty() ? viewtext(shop.context, 2506) : slot.dabtext,
                        {{"&PRODUKT.", item_text},
                         {"&BETRAG.", amount("SUMAUFTRAG")},
                         {"&NUMMER.", order.trimmed("KUNDENNR")},
                         {"&PERSANREDE.", personal_salutation(shop, order)},
                         {"&LIEFERANSCHRIFT.", address_text(order, delivery_address)},
                         {"&RECHNUNGSANSCHRIFT.", address_text(order, billing_address)},
                         {"&VERSANDKOSTEN.", amount("SUMVERSAND")}});
}

// `book` calls this after it has stored an order without a payment slot. It only reports, and the
// order is not marked as booked.
void warn_of_missing_confirmation(Context& context, const Record& order) {
    protokoll_write(context, "Achtung! Kein Zahlungstext vorhanden!");
    const auto text = [&](int number) { return viewtext(context, number); };
    constexpr std::string_view gap = "\r\n\r\n";
    warnung(context, concat(text(2510), text(2511), gap, text(2512), gap, crlf, text(2521),
                            order.trimmed("SERVERMAIL"), gap, text(2513), order.trimmed("ZAHLART"),
                            gap, text(2514), gap, crlf, text(2515), gap, text(1013)));
}

}  // namespace zodovez::webshop
