#pragma once

#include "webshop/shop.h"

namespace zodovez::webshop {

/// Whether ORDER.DBF has a new order, or an earlier booking was left unfinished.
bool booking_is_due(Context& context);

/// Filters and corrects all orders, then books and confirms the new ones, each in one write. Does
/// nothing unless ORDER.DBF can be had exclusively. An order that cannot be booked as it is gets
/// its number and stays new for `order_check`; one that lacks a table or the queue stays untouched.
void order_abwicklung(Shop& shop);

}  // namespace zodovez::webshop
