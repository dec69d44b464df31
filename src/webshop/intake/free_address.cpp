#include "webshop/intake/free_address.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "base/text.h"
#include "common/messages.h"
#include "webshop/booking/address_block.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

using Lines = std::vector<std::string_view>;
using Halves = std::pair<std::string_view, std::string_view>;

constexpr std::size_t most_lines = 9;

Lines lines_behind(Context& context, std::string_view text, std::string_view marker) {
    std::string_view block = after(trim(text), concat("\r", marker));
    block = before(before(block, viewtext(context, 4179)), viewtext(context, 4182));
    block.remove_prefix(std::min(block.find_first_not_of(" -=\r"), block.size()));
    Lines lines;
    while (lines.size() < most_lines && !trim(before(block, "\r")).empty()) {
        lines.push_back(trim(take_piece(block, "\r")));
    }
    return lines;
}

std::string_view take_last(Lines& lines) {
    const std::string_view line = lines.back();
    lines.pop_back();
    return line;
}

/// Parts a line that has a blank or a dash at the first of them.
Halves code_and_rest(std::string_view line) {
    const auto gap = line.find_first_of(" -");
    const std::string_view rest = trim(line.substr(gap));
    return {line.substr(0, gap), trim(rest.substr(rest.starts_with('-') ? 1 : 0))};
}

/// A single word is the surname.
Halves first_name_and_surname(std::string_view name) {
    return contains(name, " ") ? Halves(before(name, " "), trim(after(name, " ")))
                               : Halves("", name);
}

std::string_view take_country(Lines& lines) {
    if (lines.size() <= 2) {
        return {};
    }
    const std::string_view last = lines.back();
    const std::string_view town = lines[lines.size() - 2];
    if (lines.size() > 3 && std::ranges::none_of(last.substr(0, 2), is_digit) && town.size() > 3 &&
        is_digit(town[3])) {
        return take_last(lines);
    }
    if (last.size() > 6 && last.find_first_of(" -") < 4 && !is_digit(last[0])) {
        const auto [country, rest] = code_and_rest(last);
        lines.back() = rest;
        return country;
    }
    return {};
}

Halves take_postcode_and_town(Lines& lines) {
    const bool found = lines.size() > 2 && lines.back().size() > 5 &&
                       is_digits(lines.back().substr(0, 4)) && contains(lines.back(), " ");
    return found ? code_and_rest(take_last(lines)) : Halves();
}

std::string_view country_code(Context& context, std::string_view country) {
    constexpr std::pair<int, std::string_view> codes[] = {
        {2863, "D"}, {4184, "D"}, {4183, "A"}, {4186, "CH"}};
    for (const auto& [name, code] : codes) {
        if (country.starts_with(viewtext(context, name))) {
            return code;
        }
    }
    return country;
}

/// Where the town has been taken for the street, every line above it is one place off too.
void mend_missed_town(Address& address) {
    if (!address.plz.empty() || !address.ort.empty() || !contains(address.strasse, " ") ||
        !is_digit(address.strasse[0])) {
        return;
    }
    const std::string town = std::exchange(address.strasse, {});
    address.plz = before(town, " ");
    address.ort = trim(after(town, " "));
    if (!address.firma.empty() && address.abteilung.empty() && !address.vorname.empty() &&
        !address.name.empty()) {
        address.strasse = join_words({address.vorname, address.name});
        std::tie(address.vorname, address.name) = first_name_and_surname(address.firma);
        address.firma.clear();
    }
}

Address address_in(Context& context, Lines lines) {
    Address address;
    address.land = country_code(context, take_country(lines));
    std::tie(address.plz, address.ort) = take_postcode_and_town(lines);
    if (lines.size() > 1 && !lines.back().empty()) {
        address.strasse = take_last(lines);
    }
    lines.resize(std::clamp<std::size_t>(lines.size(), 1, 3));
    std::tie(address.vorname, address.name) = first_name_and_surname(take_last(lines));
    lines.resize(2);
    address.firma = lines[0];
    address.abteilung = lines[1];
    mend_missed_town(address);
    return address;
}

}  // namespace

std::string adresse_extract(Context& context, std::string_view text, std::string_view marker,
                            bool delivery) {
    const std::string plain = replace_each(text, {{"\xA0", " "}, {"\n", ""}});
    const Address address = address_in(context, lines_behind(context, plain, marker));
    const auto label = [&](int for_invoice, int for_delivery) {
        return viewtext(context, delivery ? for_delivery : for_invoice);
    };
    const std::string lines[] = {
        label(4196, 4190) + address.firma,
        label(4194, 4185) + address.abteilung,
        label(4195, 4187) + address.vorname,
        label(4197, 4188) + address.name,
        (delivery ? viewtext(context, 4189) : "Strasse: ") + address.strasse,
        label(3107, 4193) + address.land,
        label(4198, 4191) + address.plz,
        label(3762, 4192) + address.ort,
    };
    return concat(join(lines, crlf), crlf);
}

}  // namespace zodovez::webshop
