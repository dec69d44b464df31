/*
 * Checks the arithmetic of booking: tax, price tiers, shipping, cash on delivery and the many ways
 * a mail can write a number. The first test runs a table of orders through one shop, setting the
 * tax switches, adding the order, loading the settings and booking it before it compares the
 * stored sums. The second parses a single list of articles and compares the two layouts made from
 * it, along with the articles that had to be left out.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "webshop/booking/booking.h"
#include "webshop/booking/items.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using test::FieldTexts;
using testing::ElementsAre;

struct Switches {
    // Shipping is taxed like the goods. When false, it is charged without tax even on a gross
    // order.
    bool stversand = true;
    // The shop's shipping costs include tax. With stversand on, 10,00 then stays 10 on a gross
    // order, and 4,90 becomes 4.12 on a net one.
    bool stshopvers = true;
    // Prices in the mail are without tax, so 10 becomes 11.90 on a gross order at 19 %.
    bool nettopreis = false;
};

// The prices of the articles are listed in sample/shop.h.
TEST(Money, OrdersAddUpAsWorkedOutByHand) {
    const std::pair<std::string, std::string> swiss = {"LAND", "ch"};
    const std::pair<std::string, std::string> ten = {"VKOSTEN", "10,00"};
    // An entry is artnr and the number, an optional § with a description, # with the quantity, an
    // optional ~ with the price and an optional rate in triple brackets, closed by a semicolon.
    const auto articles = [](std::string_view entries) {
        return std::pair<std::string, std::string>("BESTDATEN", entries);
    };
    // The plain order costs 20 net or 23.80 gross. Tax comes off the single price, which is
    // rounded before it is multiplied: 9,99 / 1.19 gives 8.39, times 3 is 25.17, whereas the sum
    // at once would give 25.18. A listed article keeps its own rate, so BU-300 at 10,70 comes to
    // 10 net despite the 19 in the mail. The unlisted X takes the mail's 7 %, or 19 % if that is
    // no number. Six zeros as number mean a search by description; seven do not.
    const struct {
        std::string_view name;
        Switches switches;
        // Amounts may use either decimal sign, and a rate stuck to the end is cut off: 4,9019,00
        // counts as 4.90.
        FieldTexts order;
        bool net;
        // The cash fee is part of the total but not of the shipping: 23.80 + 5.95 = 29.75 with a
        // shipping of 0.
        double shipping, total;
    } cases[] = {
        {"at home", {}, {}, false, 0, 23.80},
        {"at home, VAT id", {}, {{"USTIDNR", "DE1"}}, false, 0, 23.80},
        {"always net", {}, {swiss}, true, 0, 20},
        {"net with VAT id", {}, {{"LAND", "A"}, {"USTIDNR", "ATU1"}}, true, 0, 20},
        {"gross without", {}, {{"LAND", "A"}}, false, 0, 23.80},
        {"not listed", {}, {{"LAND", "C"}, {"USTIDNR", "C1"}}, false, 0, 23.80},
        {"tier 2, gross", {}, {{"STAFFEL", "2"}}, false, 0, 21.42},
        {"tier 5, net", {}, {{"STAFFEL", "5"}, swiss}, true, 0, 12},
        {"no such tier", {}, {{"STAFFEL", "7"}}, false, 0, 23.80},
        {"cash at home", {}, {{"ZAHLART", "nachnahme"}}, false, 0, 29.75},
        {"cash abroad", {}, {{"ZAHLART", "Nachnahme"}, swiss}, true, 0, 30},

        {"untaxed, shop gross", {false, true}, {ten}, false, 8.40, 32.20},
        {"untaxed, shop net", {false, false}, {ten}, false, 10, 33.80},
        {"net, shop gross", {true, true}, {{"VKOSTEN", "4,90"}, swiss}, true, 4.12, 24.12},
        {"gross, shop net", {true, false}, {{"VKOSTEN", "4.50"}}, false, 5.36, 29.16},
        {"net, shop net", {true, false}, {ten, swiss}, true, 10, 30},
        {"gross, shop gross", {true, true}, {ten}, false, 10, 33.80},
        {"thousands point", {}, {{"VKOSTEN", "1.234,50"}}, false, 1234.50, 1258.30},
        {"point decimals", {}, {{"VKOSTEN", "1234.50"}}, false, 1234.50, 1258.30},
        {"thousands comma", {}, {{"VKOSTEN", "1,234.50"}}, false, 1234.50, 1258.30},
        {"full stop behind", {}, {{"VKOSTEN", "4,90."}}, false, 4.90, 28.70},
        {"whole costs", {}, {{"VKOSTEN", "1.234,"}}, false, 1234, 1257.80},
        {"a rate behind the costs", {}, {{"VKOSTEN", "4,9019,00"}}, false, 4.90, 28.70},

        {"gross price kept", {}, {articles("artnrWZ-100#2~1.299,00;")}, false, 0, 2598},
        {"gross price cut", {}, {articles("artnrWZ-100#3~9,99;"), swiss}, true, 0, 25.17},
        {"7 % taken off", {}, {articles("artnrBU-300#1~10,70(((19)));"), swiss}, true, 0, 10},
        {"19 % put on", {.nettopreis = true}, {articles("artnrwz-100#1~10;")}, false, 0, 11.90},
        {"7 % put on", {.nettopreis = true}, {articles("artnrBU-300#1~10;")}, false, 0, 10.70},
        {"the mail's rate",
         {.nettopreis = true},
         {articles("artnrX§Tee#1~10(((7%)));"_1252)},
         false,
         0,
         10.70},
        {"no number as rate",
         {.nettopreis = true},
         {articles("artnrX§Tee#1~10(((1 2)));"_1252)},
         false,
         0,
         11.90},
        {"a part of a unit", {}, {articles("artnrWZ-100#1.5~2,50;")}, false, 0, 3.75},
        {"a thousand pieces", {}, {articles("artnrWZ-100#1.000,00~2,50;")}, false, 0, 2500},
        {"thousands comma price", {}, {articles("artnrWZ-100#2~1,299.00;")}, false, 0, 2598},
        {"whole price", {}, {articles("artnrWZ-100#2~1.299,;")}, false, 0, 2598},
        {"a rate behind the price", {}, {articles("artnrWZ-100#2~12,9019,00;")}, false, 0, 25.80},

        {"by description", {}, {articles("artnr000000§HANDBUCH der#1;"_1252)}, false, 0, 32.10},
        {"longer number", {}, {articles("artnr0000001§Handbuch#1~2;"_1252)}, false, 0, 2},
        {"empty description", {}, {articles("artnr000000§#1;"_1252)}, false, 0, 0},
    };
    test::ShopSite site;
    for (const auto& c : cases) {
        // All cases share one shop, so each sets all three switches, or it would inherit those of
        // the case before.
        site.configure([&](Record& settings) {
            settings.set_logical("STVERSAND", c.switches.stversand);
            settings.set_logical("STSHOPVERS", c.switches.stshopvers);
            settings.set_logical("NETTOPREIS", c.switches.nettopreis);
        });
        site.add_order(c.order);
        // Has to follow configure, so that booking works with this case's switches.
        ASSERT_TRUE(lade_setup2(*site.shop));
        order_abwicklung(*site.shop);

        // Orders pile up over the cases, and the last row is the one just added.
        const Record order = site.orders().back();
        EXPECT_EQ(order.trimmed("STATUS"), "5") << c.name;
        EXPECT_EQ(order.logical("NETTORECH"), c.net) << c.name;
        // Allows only a few units in the last binary place, so the stored sums must already be
        // rounded to cents.
        EXPECT_DOUBLE_EQ(order.number("SUMVERSAND"), c.shipping) << c.name;
        EXPECT_DOUBLE_EQ(order.number("SUMAUFTRAG"), c.total) << c.name;
    }
}

TEST(Money, ItemsAreLaidOutForTheCustomerAndForTheOffice) {
    test::ShopSite site;
    ASSERT_TRUE(lade_setup2(*site.shop));
    {
        // The block closes the article table before the catalogue is set up. Of the new text, the
        // empty line and the one beginning with ### are dropped, and the last line is trimmed.
        Table articles = site.hold(article_table);
        update_row(articles, 1, [](Record& hammer) {
            hammer.set_text("ARTZEILE1", "Hammer|300\r\n\r\n### intern\r\n mit Stiel");
        });
    }
    ArticleCatalogue catalogue(site.context);
    // The second entry finds WZ-200 through the beginning of its description, whatever the case.
    // In the third, {1} stands for a semicolon, which would otherwise end the entry. The last has
    // neither a listed article nor a price and is left out.
    const Items items = take_bestell_artikel(
        *site.shop, catalogue,
        "artnrWZ-100#01;artnr000000§japan#10000;artnrx§Tee{1} grün#2~1,5;artnr#1~3;artnrFEHLT#1;"_1252,
        {});

    const auto name = [](std::string_view text) { return pad_right(text, 45); };
    // The customer sees the line total, 10000 * 59,50 = 595000,00, and the semicolon in place of
    // {1}.
    EXPECT_THAT(split(items.text, crlf),
                ElementsAre("    1,00 x " + name("Hammer|300") + " EUR    23,80 ",
                            "           " + name("mit Stiel") + " ", "",
                            " 10000,00 x " + name("Japansäge 240 mm"_1252) + " EUR  595000,00 ", "",
                            "    2,00 x " + name("Tee; grün"_1252) + " EUR     3,00 ", "",
                            "1,00 x " + name("") + " EUR 3,00 ", "", ""));
    EXPECT_THAT(
        split(items.ergebnis2, crlf),
        ElementsAre("    1,00 | artnrWZ-100 | Hammer-300|     23,80|Stück|     10,00|19,00%"_1252,
                    "mit Stiel",
                    " 10000,00 | WZ-200 | Japansäge 240 mm|     59,50|Stück|     25,00|19,00%"_1252,
                    "    2,00 | ARTNRX | Tee{1} grün|      1,50|Stück||19,00"_1252,
                    "1,00 |  | |      3,00|Stück||19,00"_1252, ""));
    EXPECT_THAT(items.left_out, ElementsAre("FEHLT"));
}

}  // namespace
}  // namespace zodovez::webshop
