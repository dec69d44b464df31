#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "table/record.h"

// WEBSHOP.INI holds the user's rules for correcting the fields of an order.

namespace zodovez::webshop {

inline constexpr std::string_view webshop_ini = "WEBSHOP.INI";

struct CorrectionRule {
    enum class Kind {
        replace,  ///< every `text` in the field becomes `replacement`
        erase,    ///< a field that holds nothing but `text`, in any letter case, is emptied
    };

    Kind kind;
    Field field;
    std::string text;
    std::string replacement{};
};

/// Writes the default WEBSHOP.INI unless there is one.
void create_ini(Context& context);

/// The rules in the text of WEBSHOP.INI that name character fields of the structure, in their
/// order.
std::vector<CorrectionRule> read_correction_rules(std::string_view ini, const Structure& structure);

/// Applies the rules to an order of the structure that they were read for.
void autokorrektur(const std::vector<CorrectionRule>& rules, Record& order);

}  // namespace zodovez::webshop
