#pragma once

#include <string>
#include <string_view>

namespace zodovez::webshop {

/// The first line of a memo that is not empty, trimmed and with blanks for its tabs.
std::string one_zeile_memo(std::string_view text);

/// The lines of a memo as it is laid out, each ended by a carriage return alone.
std::string memokonvert(std::string_view text);

}  // namespace zodovez::webshop
