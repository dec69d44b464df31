#pragma once

#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// Whether the texts are equal but for letter case, blanks and line ends.
bool string_gleich(std::string_view a, std::string_view b);

/// Whether two street names are equal but for spelling, abbreviations and house numbers.
bool strassengleich(Context& context, std::string_view a, std::string_view b);

}  // namespace zodovez::webshop
