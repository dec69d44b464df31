#pragma once

#include "table/table.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// Corrects every order of the table and fills its address lines. Writes only those that change.
void correct_orders(Shop& shop, Table& orders);

}  // namespace zodovez::webshop
