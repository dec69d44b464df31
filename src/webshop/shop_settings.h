#pragma once

#include <array>
#include <string>

namespace zodovez::webshop {

struct Shop;

/// How orders that name one payment method are confirmed and shipped.
struct PaymentSlot {
    std::string dzahlweise;  ///< the method; empty in a slot that is not used
    std::string dabtext;     ///< the confirmation, with placeholders
    std::string absemail;    ///< the shop that the slot is limited to; empty for all
    std::string abbetreff;   ///< the confirmation's subject
    /// The shipping articles, not trimmed. Their fields count 01 to 10, and 10 is slot 0.
    std::string dinland;
    std::string dausland;
};

/// What the subject and the sender of one shop's order mails contain.
struct ShopSlot {
    std::string shopbetre;
    std::string shopemail;
};

/// The row of SETUP2.DBF, with the values that hold until it is first loaded.
struct ShopSettings {
    bool loaded = false;

    bool testmodus = true;  ///< all mail goes to `testemail`
    std::string testemail;
    std::string testzugang = "KALW8605";  ///< marks a test mail in its subject

    std::string anrede_allg;
    std::string anrede_herr;
    std::string anrede_frau;
    std::string bestellbet;

    std::string errormailadresse1;
    std::string errormailadresse2;
    std::string dfehlbetr01;  ///< subject and text of the notice about failed orders
    std::string dfehltext01;

    std::string netto_immer;   ///< countries billed net, as ";CH;USA;"
    std::string netto_ustid;   ///< those billed net when the order has a VAT id
    double dversandust = 0;    ///< the VAT rate of shipping costs
    bool dstversand = false;   ///< shipping costs are charged with VAT
    bool dstshopvers = false;  ///< the shipping costs in order mails are gross
    double dstsatzart = 16;    ///< the default VAT rate
    bool dnettopreis = true;   ///< the prices in order mails are net
    std::string dsteinheit;    ///< the default unit

    std::string dzahlweise;     ///< the default payment method
    bool bestaetigu = false;    ///< confirmations are sent
    std::string bestkontoname;  ///< the account that sends them; empty for the order account

    std::array<PaymentSlot, 10> payments;
    std::array<ShopSlot, 10> shops;
};

/// Rebuilds the selection lists and loads the shop settings. False, after a warning, when a
/// required entry is empty. A table that is missing, empty or in use leaves them as they were.
bool lade_setup2(Shop& shop);

}  // namespace zodovez::webshop
