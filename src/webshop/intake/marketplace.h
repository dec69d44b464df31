#pragma once

#include <string>
#include <string_view>

#include "mailer/queue/mail.h"
#include "webshop/shop.h"

// The notifications of the online marketplace are reworded, so that the buyer's data stand under
// fixed labels.

namespace zodovez::webshop {

/// Rewords the text of a mail from one of the senders that WEBSHOP.INI names, and gives `loadmail`
/// the uniform sender and subject. Any other mail stays as it is.
std::string konverter_ebay(Shop& shop, mailer::ReceivedMail& loadmail, std::string_view text);

/// Removes the marketplace's stock sentences and the seller's address, and unifies the labels.
std::string ebay_filter(Context& context, std::string_view text);

/// Puts a blank in the place of each "http://" link.
std::string http_filter(std::string_view text);

}  // namespace zodovez::webshop
