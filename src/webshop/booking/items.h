#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webshop/booking/article_catalogue.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// Which prices an order gets.
struct PriceBasis {
    bool nettorech = false;  ///< net, not gross
    char staffel = '1';      ///< the price tier, '1' to '5'
};

/// The price tier that the text names, if there is such a tier.
std::optional<char> tier_named(std::string_view text);

/// The priced articles of one order.
struct Items {
    std::string text;                   ///< for the customer
    std::string ergebnis2;              ///< the summary for the invoicing application
    double summe = 0;                   ///< not rounded
    std::vector<std::string> left_out;  ///< the numbers that the article table lacks
};

/// Prices the entries of an article string: from the mail where that names a price, and otherwise
/// from the article table.
Items take_bestell_artikel(Shop& shop, ArticleCatalogue& catalogue, std::string_view articles,
                           PriceBasis basis);

}  // namespace zodovez::webshop
