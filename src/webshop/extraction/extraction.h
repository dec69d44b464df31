#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "table/record.h"
#include "webshop/extraction/article_lines.h"
#include "webshop/extraction/field_rules.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// Where an order mail holds what.
struct ExtractionRules {
    std::vector<FieldRule> fields;
    ArticleRules articles;
    bool artkonvert = false;  ///< the articles come as blocks of labelled lines
};

/// Reads SETUP1.DBF and SETUP2.DBF of the program folder. Throws unless both can be had
/// exclusively.
ExtractionRules load_extraction_rules(const Path& folder);

/// The new order row for a mail from `servermail`, ready to be appended. Nothing, after a warning,
/// when the mail breaks a rule.
std::optional<Record> kern_bestellung(Shop& shop, const ExtractionRules& rules,
                                      const Structure& order_structure, std::string_view mail_text,
                                      std::string_view servermail);

}  // namespace zodovez::webshop
