/*
 * Lays out an address in five lines: the upper three for firm, department and person, then street
 * or post box, then the town. Empty lines among the upper three move to the top, where the
 * salutation may fill one of them. The fixed words come from the message texts and from the style
 * that the caller passes in.
 */
#include "webshop/booking/address_block.h"

#include <utility>

#include "base/text.h"
#include "common/messages.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

/// "Herr" becomes "Herrn", but not inside a longer word such as "Herrn" itself.
std::string salutation_of_address(Context& context, std::string_view anrede) {
    const std::string herr = viewtext(context, 2221);
    const auto pieces = split(trim(anrede), herr);
    std::string result(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Each piece after the first one followed a "Herr". "Herrn" splits into "" and "n", and
        // the letter keeps the word as it was; an empty piece, or one that starts with a space,
        // gets the other form.
        const bool word_goes_on = !pieces[i].empty() && is_letter(pieces[i].front());
        result += concat(word_goes_on ? herr : viewtext(context, 2289), pieces[i]);
    }
    return result;
}

std::string person_line(Context& context, const AddressStyle& style, const Address& address,
                        std::string_view salutation) {
    const std::string title =
        replace_each(address.titel, {{viewtext(context, 2259), viewtext(context, 2288)},
                                     {viewtext(context, 2258), viewtext(context, 2240)}});
    const std::string name = join_words({address.vorname, address.name});
    if (is_blank(address.firma)) {
        return join_words({title, name});
    }
    // With a firm but no name there is nobody to address, so the line stays empty even if a title
    // is given.
    return name.empty() ? "" : join_words({style.zuhaenden, salutation, title, name});
}

std::string town_line(const AddressStyle& style, const Address& address) {
    const std::string_view country = trim(address.land);
    const bool needs_code = !country.empty() && country != trim(style.landabk);
    // A country stored as "A-" would otherwise give "A--" in front of the code.
    return concat(needs_code ? replace_all(concat(country, "-"), "--", "-") : "",
                  is_blank(address.postfplz) ? address.plz : address.postfplz, " ", address.ort);
}

}  // namespace

AddressStyle AddressStyle::of(Settings& office) {
    return {office.text("zuhaenden"), office.text("landabk")};
}

std::array<std::string, 5> adr_kopf(Context& context, const AddressStyle& style,
                                    const Address& address) {
    const std::string salutation = salutation_of_address(context, address.anrede);
    // Blank fields have to become empty strings here, since the search for gaps below tests only
    // for those.
    std::array lines = {
        std::string(trim_right(address.firma)), std::string(trim_right(address.abteilung)),
        person_line(context, style, address, salutation),
        is_blank(address.postfach) ? std::string(trim(address.strasse))
                                   : concat(viewtext(context, 1179), trim(address.postfach)),
        town_line(style, address)};
    // One round is not enough: firm, department, "" becomes firm, "", department, and only the
    // second round makes it "", firm, department.
    for (const std::size_t gap : {1, 2, 1, 2}) {
        if (lines[gap].empty()) {
            std::swap(lines[gap], lines[gap - 1]);
        }
    }
    // A single line is left of the three, which can be the firm as well as a person.
    if (lines[0].empty() && lines[1].empty() && !lines[2].empty()) {
        lines[1] = salutation;
    }
    return lines;
}

}  // namespace zodovez::webshop
