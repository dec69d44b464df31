#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

// Choosing the mail account over which the head office exchanges its packages.

namespace zodovez::synchronisation {

/// The account of SYNCKTO.INF, or else the default account. Empty, after a warning, while there are
/// no mail settings at all.
std::string preselected_account(Context& context);

/// Stores the choice in SYNCKTO.INF, unless it is empty. False after a warning.
bool store_account_choice(Context& context, std::string_view account);

}  // namespace zodovez::synchronisation
