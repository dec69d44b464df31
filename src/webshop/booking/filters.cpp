/*
 * Deletes orders that should not be booked, after naming them in the log. remove_floods first
 * brings the dates into one form, then looks for clients with too many orders; it writes its list
 * to disk before the first deletion, so that a later call can finish the work.
 * remove_unwanted_countries needs no such list, because it judges each order by itself. Both
 * delete by record number and pack at the end, since packing moves the rows.
 */
#include "webshop/booking/filters.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/tables.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

// The place in the array is the month, so the entries must stay in calendar order although their
// numbers do not ascend: text 2333 at index 2 gives "03".
constexpr std::array month_texts = {2331, 2353, 2333, 2335, 2337, 2339,
                                    2341, 2343, 2345, 2347, 2349, 2351};

// Compared as whole words with the country, which has lost its hyphens, and with the town. Both
// come in capitals, so the entries must be in capitals too.
constexpr std::string_view unwanted_countries[] = {
    "B",         "BE",      "DP",  "NL", "AA",  "JK", "ES",      "BEL",        "I",
    "CZ",        "HR",      "BB",  "AD", "BG",  "NS", "LITAUEN", "BUL",        "L",
    "LA",        "NLD",     "E",   "WD", "JAP", "N",  "PL",      "NIEDERLAND", "NETHERLAND",
    "NEDERLAND", "HOLLAND", "BIH", "MP", "DK",  "TR", "GB"};

constexpr std::size_t most_orders_of_a_client = 3;

// The field is padded, so trailing blanks do not count as a difference, and an unchanged row is
// not written. The caller's record keeps the old value.
void rewrite(Table& orders, const Record& order, const Field& field, std::string_view value) {
    if (trim_right(order.raw(field)) != trim_right(value)) {
        update_row(orders, order.position(), [&](Record& row) { row.set_text(field, value); });
    }
}

// The entry is made from a fresh copy before the row goes, so a failure while logging leaves the
// order in the table.
void remove_order(Context& context, Table& orders, RecordNumber position, std::string_view reason) {
    const Record order = orders.read(position);
    log_error(
        context, ErrorNumber::left_out,
        fmt::format("Die Bestellung von '{}' <{}> vom {} {} (Satz {}) wurde entfernt: {}",
                    join_words({order.text("FIRMA"), order.text("VORNAME"), order.text("NAME")}),
                    order.trimmed("EMAIL"), order.trimmed("DATUM"), order.trimmed("UHRZEIT"),
                    position, reason));
    remove_row(orders, position);
}

/// The orders at the end of the table that bear the date of the last one, by their clients.
std::map<std::pair<std::string, std::string>, std::vector<RecordNumber>> clients_of_latest_day(
    const Table& orders) {
    std::map<std::pair<std::string, std::string>, std::vector<RecordNumber>> clients;
    std::string day;
    for (const Record& order : orders.records()) {
        // Each change of date starts afresh, so what remains is the unbroken run of equal dates at
        // the end. The dates are compared as text and must have gone through datum_konv before.
        if (std::string date = order.trimmed("DATUM"); date != day) {
            day = std::move(date);
            clients.clear();
        }
        const std::pair client(order.trimmed("REMOTE"), order.trimmed("BROWSER"));
        // Orders that lack either mark are left out, or unrelated ones would count as a single
        // client.
        if (!client.first.empty() && !client.second.empty()) {
            clients[client].push_back(order.position());
        }
    }
    return clients;
}

// Orders at 10, 12, 15 and 18 from one client give 18 and then 10, so 12 and 15 stay. With three
// orders nothing is surplus.
std::vector<RecordNumber> surplus_of_floods(const Table& orders) {
    std::vector<RecordNumber> surplus;
    for (const auto& [client, positions] : clients_of_latest_day(orders)) {
        if (positions.size() > most_orders_of_a_client) {
            surplus.insert(surplus.end(), positions.begin() + most_orders_of_a_client,
                           positions.end());
            // Last, so that without the note no order can move up into its place and go too.
            surplus.push_back(positions.front());
        }
    }
    return surplus;
}

void note_surplus(Context& context, const Table& orders, const std::vector<RecordNumber>& surplus) {
    std::string note;
    for (const RecordNumber position : surplus) {
        // Yields entries such as "18=...;10=...;" in the order of removal. The fingerprint lets
        // noted_surplus tell whether the row still holds the same order.
        note += fmt::format("{}={};", position, fingerprint(orders.read(position)));
    }
    platform::replace_file(flood_note(context), note);
}

/// What an interrupted call meant to remove. Nothing unless the first of those orders stands
/// deleted in its place: otherwise none has gone yet, or a pack has moved the rows.
std::vector<RecordNumber> noted_surplus(Context& context, const Table& orders) {
    const std::string note = platform::read_file_if_present(flood_note(context));
    std::vector<RecordNumber> surplus;
    for (std::string_view rest = note; !rest.empty();) {
        const std::string_view entry = take_piece(rest, ";");
        // An unreadable number becomes 0 and fails the range check, which discards the whole note.
        const std::int64_t position = parse_digits(before(entry, "=")).value_or(0);
        if (position < 1 || position > orders.record_count()) {
            return {};
        }
        const Record order = orders.read(static_cast<RecordNumber>(position));
        // The list is still empty for the first entry alone, so the demand for a deletion mark
        // applies to that one. Later entries may be deleted or not.
        if (fingerprint(order) != after(entry, "=") || (surplus.empty() && !order.deleted())) {
            return {};
        }
        surplus.push_back(order.position());
    }
    return surplus;
}

void remove_surplus(Context& context, Table& orders, const std::vector<RecordNumber>& surplus) {
    for (const RecordNumber position : surplus) {
        // When a noted removal is resumed, rows that are already gone are neither logged nor
        // removed twice.
        if (!orders.read(position).deleted()) {
            remove_order(context, orders, position,
                         "mehr als drei Bestellungen desselben Rechners an einem Tag.");
        }
        // The note counts only with this mark, so no other may reach the disk before it.
        if (position == surplus.front()) {
            orders.flush();
        }
        context.ui.repaint();
    }
    orders.flush();
}

bool is_unwanted(const Record& order, std::string_view country) {
    const std::string town = upper(order.trimmed("ORT"));
    const std::string postcode = order.trimmed("PLZ");
    // The town is tested as well, so an order with "HOLLAND" in ORT is caught whatever its LAND
    // says.
    const auto names_it = [&](std::string_view code) { return code == country || code == town; };
    // Postcodes need four or five characters: "1010" and "80331" pass, "D-80331" is too long. A
    // letter in the first place of the field also rules the order out.
    return std::ranges::any_of(unwanted_countries, names_it) ||
           upper(order.trimmed("TITEL")) == "GRAF" || postcode.size() < 4 || postcode.size() > 5 ||
           is_letter(order.raw("PLZ").front()) || town.size() < 2;
}

}  // namespace

std::string datum_konv(Context& context, std::string_view date) {
    std::string result = upper(trim(date));
    if (!contains(result, ".")) {
        for (std::size_t i = 0; i < month_texts.size(); ++i) {
            // The month needs a blank on both sides, so "5 MÄR" without a year stays as it is. A
            // date that already contains a dot is not searched for months.
            result = replace_all(result, concat(" ", trim(viewtext(context, month_texts[i])), " "),
                                 fmt::format(".{:02}.", i + 1));
        }
    }
    return result;
}

void remove_floods(Shop& shop, Table& orders) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2498));
    const Field& date = orders.field("DATUM");
    for (const Record& order : orders.records()) {
        rewrite(orders, order, date, datum_konv(context, order.text(date)));
        context.ui.repaint();
    }
    // Half a flood looks like none, or like one that begins with another order.
    remove_surplus(context, orders, noted_surplus(context, orders));
    // Searched after the resumed removal, so its orders no longer count. The two that stay of a
    // finished flood are below the limit.
    if (const auto surplus = surplus_of_floods(orders); !surplus.empty()) {
        note_surplus(context, orders, surplus);
        remove_surplus(context, orders, surplus);
    }
    pack_if_needed(context, orders);
    // Goes after the pack. If a call ends between the two, noted_surplus no longer finds the first
    // order deleted in its place and ignores the note.
    delete_file(context, flood_note(context));
}

Path flood_note(const Context& context) { return context.folder / "FLOOD.DAT"; }

void remove_unwanted_countries(Shop& shop, Table& orders) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2499));
    const Field& land = orders.field("LAND");
    for (const Record& order : orders.records()) {
        const std::string country = upper(replace_all(order.text(land), "-", ""));
        rewrite(orders, order, land, country);
        // The record still has the old LAND, as rewrite changes just the table, so the new country
        // is passed separately.
        if (is_unwanted(order, trim(country))) {
            remove_order(context, orders, order.position(),
                         "Land oder Anschrift nicht zugelassen.");
        }
        context.ui.repaint();
    }
    pack_if_needed(context, orders);
}

}  // namespace zodovez::webshop
