#pragma once

#include <string>
#include <string_view>

#include "table/record.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// The slot's text, with its placeholders filled from an order that has its number and sums.
std::string confirmation_text(Shop& shop, const PaymentSlot& slot, const Record& order,
                              std::string_view item_text);

/// Tells the user that no slot has the order's payment method and shop.
void warn_of_missing_confirmation(Context& context, const Record& order);

}  // namespace zodovez::webshop
