#pragma once

#include <optional>
#include <string>

#include "expression/expression.h"

namespace zodovez::expression {

/// The common dBASE function of that name in capitals, which may be shortened to four letters:
/// ABS ALLTRIM ASC AT ATC BETWEEN BINTOC CHR CHRTRAN CTOD DAY DTOC DTOS EMPTY INLIST INT ISALPHA
/// ISDIGIT LEFT LEN LOWER LTRIM MAX MIN MOD MONTH OCCURS PADL PADR RAT REPLICATE RIGHT ROUND RTRIM
/// SPACE STR STRTRAN STUFF SUBSTR TRIM UPPER VAL YEAR. STR and VAL use `decimal_separator`.
std::optional<Function> standard_function(const std::string& name, char decimal_separator);

/// The value as that type; each throws `type_mismatch` when it is of another.
const Text& as_text(const Value& value);
double as_number(const Value& value);
bool as_logical(const Value& value);
Date as_date(const Value& value);

}  // namespace zodovez::expression
