#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "table/record.h"
#include "webshop/extraction/markers.h"

namespace zodovez::webshop {

/// Where the ordered articles stand in a mail.
struct ArticleRules {
    int positionab = 0;        ///< the first line that may hold one, or 0
    std::string zeilenerke{};  ///< what their lines begin with; empty when the mail is one article
    Markers artnr{};
    Markers menge{};
    Markers preis{};
    Markers artbe{};
};

/// The rules in the row of SETUP2.DBF.
ArticleRules read_article_rules(const Record& settings);

/// The mail's article string, with an entry such as "artnr4711#2~12,50(((19,00)));" for each
/// article. Nothing, after a warning, when an article line lacks a marker.
std::optional<std::string> nimm_artikeldaten(Context& context, std::string_view mail_text,
                                             const ArticleRules& rules);

}  // namespace zodovez::webshop
