#include "webshop/office_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t short_list = 1000;
constexpr std::size_t long_list = 100000;

/// Every entry ends with a comma, so the last element stays empty.
std::vector<std::string> cut_list(std::string_view text, std::size_t longest_rest,
                                  Replacement unescape) {
    std::vector<std::string> list(numtoken(text, ","));
    for (std::size_t i = 0; contains(text, ","); ++i) {
        list[i] = replace_each(take_piece(text, ","), {unescape});
        text = text.substr(0, longest_rest);
    }
    return list;
}

std::vector<std::string> payment_texts(Settings& office) {
    std::string texts;
    for (int i = 1; i <= 20; ++i) {
        const std::string text = office.text(fmt::format("zahlung{:02}", i));
        texts = replace_all(concat(texts, trim(text), ","), ",,", ",");
    }
    return cut_list(texts, short_list, {"~", ","});
}

std::vector<std::string> vat_rates(Settings& office) {
    // Only a comma behind a per cent sign separates; the others are decimal commas.
    return cut_list(replace_each(office.text("inimwst"), {{",", "."}, {"%.", "%,"}}), short_list,
                    {".", ","});
}

std::vector<std::string> calculation_texts(Settings& office) {
    std::vector<std::string> list;
    for (int i = 1; i <= 10; ++i) {
        if (std::string text = office.text(fmt::format("kalktext{:02}", i)); !is_blank(text)) {
            list.push_back(std::move(text));
        }
    }
    list.resize(std::max<std::size_t>(list.size(), 1));
    return list;
}

}  // namespace

std::string own_country(std::string_view init) {
    constexpr std::string_view key = "LANDABK=";
    const std::string capitals = upper(init);
    const std::size_t place = capitals.find(key);
    if (place == std::string::npos) {
        return "D";
    }
    const std::string line = capitals.substr(place, 100);
    return contains(line, "\r") ? std::string(trim(replace_all(before(line, "\r"), key, ""))) : "";
}

std::vector<std::string> initauswahl(Settings& office, std::string_view name) {
    if (equal_ignoring_case(name, "inizahltext")) {
        return payment_texts(office);
    }
    if (equal_ignoring_case(name, "inimwst")) {
        return vat_rates(office);
    }
    if (equal_ignoring_case(name, "inikalkfakt")) {
        return calculation_texts(office);
    }
    return cut_list(office.text(name), long_list, {"&&", "&"});
}

}  // namespace zodovez::webshop
