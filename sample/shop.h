#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/path.h"
#include "table/structure.h"

// The web shop of the invented office, which sells tools and books about them.

namespace zodovez::sample {

inline constexpr std::string_view shop_sender = "shop@werkzeug-winter.example";
/// Gets what orderpost cannot deal with.
inline constexpr std::string_view shop_error_address = "buero@werkzeug-winter.example";
/// Marks a test mail in its subject.
inline constexpr std::string_view shop_test_code = "PROBELAUF";

/// Configures the shop in a folder that `make_office` has made: SETUP1.DBF, SETUP2.DBF, an empty
/// ORDER.DBF and archive, and the shop's articles in DATA003. Confirmations are on, test mode is
/// off.
///
///   article   VAT   net, tier 1 / 2   gross, tier 1 / 2
///   WZ-100    19    20,00 / 18,00     23,80 / 21,42
///   WZ-200    19    50,00 / 45,00     59,50 / 53,55
///   BU-300     7    30,00 / 27,00     32,10 / 28,89
///   NN-INL    19     5,00              5,95             added for cash on delivery at home
///   NN-AUSL   19    10,00             11,90             and abroad
void make_shop(const Path& folder);

Structure order_structure();

struct ShopMail {
    std::string from;
    std::string subject;
    std::string text;
};

/// Anna Beispiel of Neustadt pays in advance for two hammers and a book: 84,60 with shipping.
ShopMail plain_order_mail();
/// The same shop in HTML. A Swiss firm takes three saws, net and cash on delivery: 170,00.
ShopMail html_order_mail();
/// The `ordinal`-th of any number of different orders, each for two of `article`.
ShopMail invented_order_mail(std::size_t ordinal, std::string_view article = "WZ-100");

}  // namespace zodovez::sample
