/*
 * Brings the values of a freshly read order into their final fields. clean_up() works on the
 * record, while split_town() works on plain strings and takes a joined entry such as "D-80331
 * München" apart in two steps: first the postcode, then the country code.
 */
#include "webshop/extraction/clean_up.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "webshop/library/number_texts.h"
#include "webshop/numbers.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t longest_country_code = 3;

// Expects an empty plz, since digits are appended to it. Blanks between leading digits are
// skipped, so "80 331 München" gives "80331" and "München".
Town with_postcode_apart(Town town) {
    std::string_view rest = town.ort;
    for (; !rest.empty() && is_digit(rest.front()); rest = trim(rest.substr(1))) {
        town.plz += rest.front();
    }
    if (!town.plz.empty()) {
        town.ort = std::string(rest);
        return town;
    }
    const std::string digits = numstr(town.ort);
    // Digits further back are taken only if they stand together in the name, as in "München
    // 80331".
    if (!digits.empty() && contains(town.ort, digits)) {
        town.plz = digits;
        town.ort = std::string(trim(replace_all(town.ort, digits, "")));
    }
    return town;
}

/// The first word of a name of several, if that is short enough for a country code.
std::string_view short_first_word(std::string_view name) {
    if (!contains(name, " ")) {
        return {};
    }
    // The word also ends at a dash, so "D- München", which is left once the postcode is out, gives
    // "D".
    const std::string_view word = name.substr(0, name.find_first_of(" -"));
    const bool fits = word.size() <= longest_country_code && std::ranges::all_of(word, is_letter);
    return fits ? word : std::string_view();
}

std::string_view behind_dash(std::string_view text) {
    text = trim(text);
    return text.starts_with('-') ? trim(text.substr(1)) : text;
}

/// Whether `written` begins like "ch-8001".
bool stood_before_postcode(std::string_view word, std::string_view written) {
    const std::string_view rest = trim(after(written, word));
    return written.starts_with(word) && rest.starts_with('-') &&
           is_digits(behind_dash(rest).substr(0, 1));
}

// Capitals alone are enough for one or two letters. A word in small letters needs the proof from
// the original spelling: "ch-8001 Zürich" gives "CH" because a dash and a digit follow.
Town with_country_apart(Town town, std::string_view written) {
    const std::string word(short_first_word(town.ort));
    const std::string name(behind_dash(std::string_view(town.ort).substr(word.size())));
    // "BAD HOMBURG" is one name, "AUT Wien" is not.
    const bool looks_like_code =
        word == upper(word) && (word.size() < longest_country_code || name != upper(name));
    // An empty word equals its own capitals and would look like a code, so it is ruled out first.
    if (!word.empty() && (looks_like_code || stood_before_postcode(word, written))) {
        town.land = upper(word);
        town.ort = name;
    }
    return town;
}

/// Takes the address out of "E-Mail: address" and "Name (address)".
void isolate_email(Record& order) {
    for (const std::string_view separator : {":", "(", ":", "("}) {
        const std::string email = order.text("EMAIL");
        if (!contains(email, separator) || !contains(email, "@")) {
            continue;
        }
        const std::string_view front = before(email, separator);
        std::string address(contains(front, "@") ? front : after(email, separator));
        if (separator == "(") {
            std::erase(address, ')');
        }
        order.set_text("EMAIL", trim(address));
        order.set_text("NUMMER4", trim(address));
    }
}

// A filled NUMMER field replaces what its target holds; an empty one leaves the target alone.
void take_numbered_contacts(Record& order) {
    for (const auto& [from, to] :
         {Replacement{"NUMMER4", "EMAIL"}, Replacement{"NUMMER1", "TELEFON"},
          Replacement{"NUMMER2", "FAX"}}) {
        if (const std::string value = order.trimmed(from); !value.empty()) {
            order.set_text(to, value);
        }
    }
}

void fill_if_empty(Record& order, std::string_view field, std::string_view value) {
    if (order.trimmed(field).empty()) {
        order.set_text(field, value);
    }
}

}  // namespace

Town split_town(Town town) {
    // Kept because the postcode is cut out of the name before the country code is checked against
    // what stood in front of it.
    const std::string written = town.ort;
    if (town.plz.empty()) {
        town = with_postcode_apart(std::move(town));
    }
    if (town.land.empty() && !town.plz.empty()) {
        town = with_country_apart(std::move(town), written);
    }
    return town;
}

// The order of steps counts. The contacts come first, so that isolate_email() sees an address
// taken from NUMMER4. ZAHLWEISE gets its default before ZAHLART, which falls back on it.
void clean_up(Record& order, std::string_view default_payment_method) {
    take_numbered_contacts(order);
    fill_if_empty(order, "ZAHLWEISE", default_payment_method);
    fill_if_empty(order, "ZAHLART", order.text("ZAHLWEISE"));
    isolate_email(order);

    const Town town =
        split_town({order.trimmed("LAND"), order.trimmed("PLZ"), order.trimmed("ORT")});
    order.set_text("LAND", town.land);
    order.set_text("PLZ", town.plz);
    order.set_text("ORT", town.ort);

    order.set_text("VKOSTEN", amount_characters(order.text("VKOSTEN")));
    if (const double tier = order.number("PREISSTAFF"); tier > 0) {
        fill_if_empty(order, "STAFFEL", aligned_decimal_text(tier, 1, 0));
    }
}

}  // namespace zodovez::webshop
