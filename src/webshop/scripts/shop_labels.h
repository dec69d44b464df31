#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// The line beginnings of the active field rules, in double quotes and with commas between.
std::string lade_shopfelder(Context& context);

/// Spells each of those labels as configured where it follows a carriage return, and appends those
/// that follow none.
std::string add_notexistfield(Context& context, std::string_view text);

}  // namespace zodovez::webshop
