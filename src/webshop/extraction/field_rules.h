#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "table/table.h"
#include "webshop/extraction/markers.h"

namespace zodovez::webshop {

/// Where a value stands in a mail.
struct ValuePlace {
    int zeile = 0;           ///< the number of its line, or 0
    std::string zeilenan{};  ///< otherwise the beginning of its line, or empty for the whole mail
    Markers markers{};
};

/// A row of SETUP1.DBF: what goes into one field of the order.
struct FieldRule {
    std::string feldname;
    bool aktiv = true;
    ValuePlace place{};
};

std::vector<FieldRule> read_field_rules(const Table& setup1);

/// The value at that place, with its runs of blanks reduced. Nothing, after a warning, when the
/// mail has no such place.
std::optional<std::string> nimm_adrdaten(Context& context, std::string_view mail_text,
                                         const ValuePlace& place);

/// Fills the rule's field of the order. False, after a warning, when the mail or the rule is at
/// fault.
bool apply_field_rule(Context& context, const FieldRule& rule, std::string_view mail_text,
                      Record& order);

}  // namespace zodovez::webshop
