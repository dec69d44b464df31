/*
 * Cleans each order on a copy and stores the copy if a field has come out different. The steps
 * hand the same record on: phone numbers, the user's rules, names, e-mail, country, and finally
 * the address lines, which are composed from the fields cleaned before. The rules are read once
 * for the whole table and belong to its structure.
 */
#include "webshop/booking/corrections.h"

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/booking/address_block.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/tables.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t shortest_email = 5;

// Judges LAND as it was stored, because it runs before the rules and before tidy_country fills an
// empty country.
void tidy_phone_numbers(Record& order, std::string_view unserland) {
    if (upper(order.trimmed("LAND")) == unserland) {
        for (const char* field : {"TELEFON", "FAX"}) {
            order.set_text(field, order.trimmed(field));
        }
    }
}

void tidy_names(Record& order) {
    for (const char* field : {"STRASSE", "VORNAME", "NAME", "ORT"}) {
        order.set_text(field, namenkonv(order.text(field)));
    }
    // Without a name, letter_salutation would greet nobody after "Herr" or "Frau"; a blank ANREDE
    // makes it take the general form.
    if (order.trimmed("NAME").empty()) {
        order.set_blank("ANREDE");
    }
}

void tidy_email(Record& order) {
    const std::string email = order.text("EMAIL");
    if (!contains(email, "@") || trim(email).size() < shortest_email) {
        order.set_blank("EMAIL");
    } else if (!email.starts_with('"')) {
        order.set_text("EMAIL", before(email, "\""));
    }
}

// The empty country is filled first, so that such an order counts as a domestic one below and gets
// its town capitalised. Towns of other countries keep their spelling.
void tidy_country(Record& order, std::string_view unserland) {
    if (order.trimmed("LAND").empty()) {
        order.set_text("LAND", unserland);
    }
    if (order.trimmed("LAND") == unserland) {
        std::string town = order.text("ORT");
        town.front() = upper(town.front());
        order.set_text("ORT", town);
    }
}

// A blank ANREDE gives the general greeting without a name. Any other that does not begin with the
// text for a woman gets the form for a man.
std::string letter_salutation(Shop& shop, const Address& address) {
    const ShopSettings& settings = shop.settings;
    if (is_blank(address.anrede)) {
        return settings.anrede_allg + ",";
    }
    const bool woman = upper(address.anrede).starts_with(viewtext(shop.context, 2391));
    return concat(woman ? settings.anrede_frau : settings.anrede_herr, " ",
                  join_words({address.titel, address.name}), ",");
}

void fill_address_lines(Shop& shop, const AddressStyle& style, Record& order) {
    const Address address{.firma = order.text("FIRMA"),
                          .abteilung = order.text("ABTEILUNG"),
                          .anrede = order.text("ANREDE"),
                          .titel = order.text("TITEL"),
                          .vorname = order.text("VORNAME"),
                          .name = order.text("NAME"),
                          .strasse = order.text("STRASSE"),
                          .land = order.text("LAND"),
                          .plz = order.text("PLZ"),
                          .ort = order.text("ORT")};
    const auto lines = adr_kopf(shop.context, style, address);
    // The fields count from 1, so lines[0] goes to ADRZEILE1. The seventh field is kept for the
    // salutation, which is written after the loop.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        order.set_text("ADRZEILE" + std::to_string(i + 1), lines[i]);
    }
    order.set_text("ADRZEILE7", letter_salutation(shop, address));
}

// Compares the raw contents, padding included. The fields of a are used to read b too, so both
// records must share one structure.
bool stored_alike(const Record& a, const Record& b) {
    return std::ranges::all_of(a.structure().fields(),
                               [&](const Field& field) { return a.raw(field) == b.raw(field); });
}

}  // namespace

void correct_orders(Shop& shop, Table& orders) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2500));
    protokoll_write(context, "FUNCTION: AUTOKORREKTUR");
    const auto rules = read_correction_rules(
        platform::read_file_if_present(context.folder / webshop_ini), orders.structure());
    const AddressStyle style = AddressStyle::of(shop.office);
    for (const Record& stored : orders.records()) {
        // The copy leaves the stored record untouched for the comparison at the end of the pass.
        Record order = stored;
        tidy_phone_numbers(order, shop.unserland);
        autokorrektur(rules, order);
        tidy_names(order);
        tidy_email(order);
        tidy_country(order, shop.unserland);
        // Must stay the last step: it copies the fields, and a later correction would not reach
        // the address lines.
        fill_address_lines(shop, style, order);
        if (!stored_alike(order, stored)) {
            store_row(orders, order);
        }
        context.ui.repaint();
    }
    orders.flush();
}

}  // namespace zodovez::webshop
