#pragma once

#include <string>
#include <string_view>

#include "table/table.h"
#include "webshop/shop.h"

// The filters need the order table exclusively, and name each order that they remove in the log.

namespace zodovez::webshop {

/// The trimmed date in capitals; "5 MÄR 2007" becomes "5.03.2007".
std::string datum_konv(Context& context, std::string_view date);

/// Normalises all dates. Of four or more orders from one client on the latest day, only the second
/// and the third stay, also when an earlier call was interrupted between two of them.
void remove_floods(Shop& shop, Table& orders);

/// FLOOD.DAT, which names the orders that `remove_floods` is removing.
Path flood_note(const Context& context);

/// Removes the orders from outside the home market and those with implausible addresses.
void remove_unwanted_countries(Shop& shop, Table& orders);

}  // namespace zodovez::webshop
