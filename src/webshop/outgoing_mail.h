#pragma once

#include <string_view>

#include "webshop/shop.h"

// While the inbox is read, these mails go to the reply buffer, and a failure throws. At other times
// they go to the queue; one that cannot be queued is logged and gives false.

namespace zodovez::webshop {

/// Sends a reply, a forward or a notice through the order account.
bool send_mail(Shop& shop, std::string_view to, std::string_view subject, std::string_view text);

/// Sends an order confirmation through the account for confirmations.
bool send_bestaetigung(Shop& shop, std::string_view to, std::string_view subject,
                       std::string_view text);

/// Who gets a mail that is meant for `address`: in test mode, the test address.
std::string_view recipient_for(const ShopSettings& settings, std::string_view address);

}  // namespace zodovez::webshop
