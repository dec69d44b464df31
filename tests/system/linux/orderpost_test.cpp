/*
 * Lets orderpost work through mail servers while its window stands on an X server that belongs to
 * the test. A mail without a date makes it show a warning, which has to be answered at the
 * keyboard before the test waits for both mails in the archive.
 */
#include <gmock/gmock.h>

#include "common/files.h"
#include "support/mail/linux/mail_servers.h"
#include "system/linux/screen.h"
#include "webshop/support/live_shop.h"
#include "webshop/support/shop_site.h"

namespace zodovez::test {
namespace {

using mailer::ReceivedMail;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

TEST(Orderpost, WorksThroughRealMailServersAndWaitsForItsWarningToBeAnswered) {
    const std::string customer = "anna@beispiel.example";
    const MailServers servers;
    LiveShop shop([&](std::string_view address) { return servers.account("", address); });
    shop.environment = servers.trusting({}).environment;
    shop.send({std::string(sample::shop_sender), "Bestellung", "Das Datum fehlt."});
    shop.send(sample::plain_order_mail());

    Screen screen;
    // Declared after screen, so that the program is destroyed before the X server it draws on.
    const RunningProgram orderpost(
        screen.start(servers.trusting(command_for(shop.office.context, "ORDERPOST.EXE"))));
    screen.enter("^Meldung$");
    // Read while the warning is still open: the status is empty, so no order has been counted
    // before the answer.
    EXPECT_EQ(readdat(shop.office / "STATUS.TXT"), "");
    screen.press("Return");
    shop.wait_for_archive(2);

    EXPECT_THAT(column_of(shop.office / webshop::archive_table, "STATUS"),
                testing::UnorderedElementsAre("", "OK"));
    EXPECT_EQ(readdat(shop.office / "STATUS.TXT"), "0/1");
    EXPECT_THAT(shop.fetch(customer),
                ElementsAre(Field(&ReceivedMail::message, HasSubstr("Gesamtbetrag: 84,60 EUR"))));
    EXPECT_THAT(shop.fetch(sample::shop_error_address),
                ElementsAre(Field(&ReceivedMail::message, HasSubstr("Das Datum fehlt."))));
    EXPECT_EQ(shop.office.logged(), "");
}

}  // namespace
}  // namespace zodovez::test
