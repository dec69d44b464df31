/*
 * Sends five mails of different kinds to the shop, lets orderpost deal with them and checks what
 * it booked, answered and forwarded. The mails wait in the mailbox before the program starts, and
 * the results are read once all five are in the archive.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "common/files.h"
#include "support/programs.h"
#include "webshop/support/live_shop.h"
#include "webshop/support/shop_site.h"

namespace zodovez::test {
namespace {

using mailer::ReceivedMail;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

auto saying(std::string_view words) { return Field(&ReceivedMail::message, HasSubstr(words)); }

TEST(Orderpost, BooksOrdersAnswersTestsAndForwardsTheRest) {
    LiveShop shop;
    shop.send(sample::plain_order_mail());
    shop.send(sample::html_order_mail());
    // The answer to a test mail goes to the address in its text, not to its sender, so the two
    // differ here.
    shop.send({"wer@x.example", std::string(sample::shop_test_code), "ich@x.example"});
    shop.send({"daemon@x.example", "Delivery failed", "It failed for <weg@x.example>"});
    shop.send({"fremd@x.example", "Hallo", std::string("Schöne Grüße"_1252)});

    const RunningProgram orderpost(
        platform::Process::start(command_for(shop.office.context, "ORDERPOST.EXE")));
    shop.wait_for_archive(5);

    // In the order of sending, the two orders and the test are OK. The bounce and the stranger's
    // mail have an empty status and are forwarded to the error address.
    EXPECT_THAT(column_of(shop.office / webshop::archive_table, "STATUS"),
                ElementsAre("OK", "OK", "OK", "", ""));
    const auto orders = rows_of(shop.office / webshop::orderdbf);
    ASSERT_EQ(orders.size(), 2U);
    EXPECT_DOUBLE_EQ(orders[0].number("SUMAUFTRAG"), 84.60);
    EXPECT_DOUBLE_EQ(orders[1].number("SUMAUFTRAG"), 170);
    EXPECT_EQ(readdat(shop.office / "STATUS.TXT"), "0/2");
    EXPECT_THAT(shop.fetch("anna@beispiel.example"),
                ElementsAre(saying("Gesamtbetrag: 84,60 EUR")));
    EXPECT_THAT(shop.fetch("urs@rueegg.example"), ElementsAre(saying("Herr Urs Rüegg"_1252)));
    EXPECT_THAT(shop.fetch("ich@x.example"), ElementsAre(saying("Datum: ")));
    EXPECT_THAT(shop.fetch(sample::shop_error_address),
                UnorderedElementsAre(saying("weg@x.example"), saying("Schöne Grüße"_1252)));
    EXPECT_EQ(shop.office.logged(), "");
}

}  // namespace
}  // namespace zodovez::test
