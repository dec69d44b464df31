/*
 * Compares texts after reducing both sides to a common form. string_gleich needs one such form,
 * while strassengleich tries two: first without dots and blanks, then word by word with the dots
 * kept, so that abbreviations can be recognised.
 */
#include "webshop/library/likeness.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "common/messages.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

std::string without(std::string_view characters, std::string text) {
    std::erase_if(text, [&](char c) { return contains(characters, {&c, 1}); });
    return text;
}

/// The street in capitals and one spelling, without `marks` and without its house number.
std::string plain_street(Context& context, std::string_view street, std::string_view marks) {
    const std::string abbreviation = viewtext(context, 2363);
    // The order matters: "ß" becomes "E" first, which turns "STRAßE" into the "STRAEE" replaced
    // further down. "STR." has to be replaced before the marks are removed, since its dot may be
    // among them.
    const std::string name =
        without(marks, replace_each(upper(street), {{"Ä"_1252, "AE"},
                                                    {"Ö"_1252, "OE"},
                                                    {"Ü"_1252, "UE"},
                                                    {"ß"_1252, "E"},
                                                    {viewtext(context, 2361), "-"},
                                                    {viewtext(context, 2362), abbreviation},
                                                    {"STRAEE", abbreviation},
                                                    {"STR.", abbreviation}}));
    // Cuts the house number by dropping digits and marks from the end. If nothing else is left,
    // the search gives npos, npos + 1 is 0, and the name is empty.
    return single_spaced(name.substr(0, name.find_last_not_of("0123456789 -/.()") + 1));
}

// "GR." abbreviates "GROEE", because "GR" without its dot is the beginning of it.
bool abbreviates(std::string_view word, std::string_view whole) {
    return word.ends_with('.') && whole.starts_with(word.substr(0, word.size() - 1));
}

}  // namespace

bool string_gleich(std::string_view a, std::string_view b) {
    return without(" \r\n", upper(a)) == without(" \r\n", upper(b));
}

bool strassengleich(Context& context, std::string_view a, std::string_view b) {
    if (plain_street(context, a, "() /.-") == plain_street(context, b, "() /.-")) {
        return true;
    }
    const std::string first = plain_street(context, a, "()/-");
    const std::string second = plain_street(context, b, "()/-");
    // Both streets must have the same number of words, and either side may hold the abbreviation.
    return std::ranges::equal(split(first, " "), split(second, " "), [](auto one, auto other) {
        return one == other || abbreviates(one, other) || abbreviates(other, one);
    });
}

}  // namespace zodovez::webshop
