#pragma once

#include "webshop/shop.h"

namespace zodovez::webshop {

/// Marks the orders that the booking has had to give up as "FEHLER", and sends one notice about
/// them. Orders that it held back stay new. Does nothing unless ORDER.DBF can be had exclusively.
void order_check(Shop& shop);

/// Packs the journal of sent mail, unless it is in use.
void delete_oldmail(Context& context);

}  // namespace zodovez::webshop
