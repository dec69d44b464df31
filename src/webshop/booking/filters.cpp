#include "webshop/booking/filters.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "base/text.h"
#include "common/messages.h"
#include "webshop/tables.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::array month_texts = {2331, 2353, 2333, 2335, 2337, 2339,
                                    2341, 2343, 2345, 2347, 2349, 2351};

constexpr std::string_view unwanted_countries[] = {
    "B",         "BE",      "DP",  "NL", "AA",  "JK", "ES",      "BEL",        "I",
    "CZ",        "HR",      "BB",  "AD", "BG",  "NS", "LITAUEN", "BUL",        "L",
    "LA",        "NLD",     "E",   "WD", "JAP", "N",  "PL",      "NIEDERLAND", "NETHERLAND",
    "NEDERLAND", "HOLLAND", "BIH", "MP", "DK",  "TR", "GB"};

constexpr std::size_t most_orders_of_a_client = 3;

void rewrite(Table& orders, const Record& order, const Field& field, std::string_view value) {
    if (trim_right(order.raw(field)) != trim_right(value)) {
        update_row(orders, order.position(), [&](Record& row) { row.set_text(field, value); });
    }
}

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
        if (std::string date = order.trimmed("DATUM"); date != day) {
            day = std::move(date);
            clients.clear();
        }
        const std::pair client(order.trimmed("REMOTE"), order.trimmed("BROWSER"));
        if (!client.first.empty() && !client.second.empty()) {
            clients[client].push_back(order.position());
        }
    }
    return clients;
}

bool is_unwanted(const Record& order, std::string_view country) {
    const std::string town = upper(order.trimmed("ORT"));
    const std::string postcode = order.trimmed("PLZ");
    const auto names_it = [&](std::string_view code) { return code == country || code == town; };
    return std::ranges::any_of(unwanted_countries, names_it) ||
           upper(order.trimmed("TITEL")) == "GRAF" || postcode.size() < 4 || postcode.size() > 5 ||
           is_letter(order.raw("PLZ").front()) || town.size() < 2;
}

}  // namespace

std::string datum_konv(Context& context, std::string_view date) {
    std::string result = upper(trim(date));
    if (!contains(result, ".")) {
        for (std::size_t i = 0; i < month_texts.size(); ++i) {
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
    constexpr std::string_view reason =
        "mehr als drei Bestellungen desselben Rechners an einem Tag.";
    for (const auto& [client, positions] : clients_of_latest_day(orders)) {
        if (positions.size() > most_orders_of_a_client) {
            for (std::size_t i = most_orders_of_a_client; i < positions.size(); ++i) {
                remove_order(context, orders, positions[i], reason);
            }
            remove_order(context, orders, positions.front(), reason);
        }
    }
    pack_if_needed(context, orders);
}

void remove_unwanted_countries(Shop& shop, Table& orders) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2499));
    const Field& land = orders.field("LAND");
    for (const Record& order : orders.records()) {
        const std::string country = upper(replace_all(order.text(land), "-", ""));
        rewrite(orders, order, land, country);
        if (is_unwanted(order, trim(country))) {
            remove_order(context, orders, order.position(),
                         "Land oder Anschrift nicht zugelassen.");
        }
        context.ui.repaint();
    }
    pack_if_needed(context, orders);
}

}  // namespace zodovez::webshop
