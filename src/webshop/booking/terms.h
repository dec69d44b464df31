#pragma once

#include <string>
#include <string_view>

#include "table/record.h"
#include "webshop/shop.h"

// The terms on which an order is billed and shipped.

namespace zodovez::webshop {

bool is_foreign(const Shop& shop, const Record& order);
/// Whether the order is billed without VAT.
bool is_billed_net(const Shop& shop, const Record& order);

/// The number of the order's shipping article, from the last slot that fits; empty for none.
std::string shipping_article(Shop& shop, const Record& order);

/// The mail's shipping costs, net or gross as the order needs them.
double shipping_costs(const ShopSettings& settings, std::string_view vkosten, bool nettorech);

/// The first slot for the order's payment method and shop, or null. An order without a method gets
/// the default first.
const PaymentSlot* choose_payment_slot(Shop& shop, Record& order);

}  // namespace zodovez::webshop
