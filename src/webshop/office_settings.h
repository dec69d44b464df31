#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

// What orderpost takes from the settings of the invoicing application.

namespace zodovez::webshop {

/// The code of the home country in the text of JOXFAKT.INI, in capitals; "D" when it names none.
std::string own_country(std::string_view init);

/// The selection list of that name, such as "inianrede". It has at least one element.
std::vector<std::string> initauswahl(Settings& office, std::string_view name);

}  // namespace zodovez::webshop
