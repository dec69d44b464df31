#include "webshop/scripts/shop_labels.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/extraction/field_rules.h"
#include "webshop/tables.h"

namespace zodovez::webshop {
namespace {

std::string with_colons_closed_up(std::string text, int most_blanks) {
    for (int i = 0; i < most_blanks && contains(text, " :"); ++i) {
        text = replace_all(text, " :", ":");
    }
    return text;
}

std::string_view without_outer_space(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    text.remove_prefix(std::min(text.find_first_not_of(space), text.size()));
    return text.substr(0, text.find_last_not_of(space) + 1);
}

}  // namespace

std::string lade_shopfelder(Context& context) {
    const Path path = context.folder / setup1dbf;
    if (!platform::file_exists(path)) {
        return {};
    }
    std::vector<std::string> labels;
    for (const FieldRule& rule : read_field_rules(Table::open(path, Access::read_only))) {
        if (rule.aktiv && !is_blank(rule.place.zeilenan)) {
            labels.push_back(concat("\"", trim(rule.place.zeilenan), "\""));
        }
    }
    return join(labels, ",");
}

std::string add_notexistfield(Context& context, std::string_view text) {
    std::string result = with_colons_closed_up(concat("\r", text), 20);
    const std::string labels = replace_all(lade_shopfelder(context), "\"", "");
    for (const std::string_view entry : split(labels, ",")) {
        const std::string label = with_colons_closed_up(std::string(trim(entry)), 30);
        const std::string line_start = "\r" + label;
        if (const auto place = upper(result).find(upper(line_start)); place != std::string::npos) {
            result = replace_all(result, result.substr(place, line_start.size()), line_start);
        } else {
            result += label + "\r";
        }
    }
    return concat(without_outer_space(result), crlf);
}

}  // namespace zodovez::webshop
