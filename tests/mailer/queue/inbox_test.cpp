/*
 * Pins how programs share one MAILIN table through Inbox. lese_mail hands out the next mail of an
 * account and confirm removes the one last handed out; a mail that is not confirmed stays and
 * comes back in a later Inbox. Several Inbox objects on one site stand for several programs, and
 * put plays the mailer that fills the table.
 */
#include "mailer/mail_site.h"

namespace zodovez::mailer {
namespace {

void put(MailSite& site, std::string_view account, const std::string& subject) {
    test::put_in_inbox(site.context, account, {"a@b", subject, "text", every_byte()});
}

TEST(Inbox, EachProgramGetsItsOwnMailAndTheLastOneRemovesTheInbox) {
    MailSite site;
    put(site, "BESTELLWESEN", "order");
    put(site, "", "anybody's");
    put(site, "Zentrale", "package");

    // Account names match without regard to case, and this reader also gets the mail that names no
    // account.
    EXPECT_THAT(subjects(site.take("ZENTRALE")), ElementsAre("anybody's", "package"));
    EXPECT_FALSE(inbox_has_mail(site.context, "ZENTRALE"));
    EXPECT_TRUE(inbox_has_mail(site.context, "BESTELLWESEN"));

    const auto orders = site.take("BESTELLWESEN");
    ASSERT_THAT(subjects(orders), ElementsAre("order"));
    EXPECT_EQ(orders[0].files, every_byte());
    EXPECT_THAT(platform::list_files(site.context.folder, "MAILIN.*"), IsEmpty());
    EXPECT_EQ(site.logged(), "");
}

TEST(Inbox, UnconfirmedMailIsPassedOverAndComesBackUnderItsId) {
    MailSite site;
    put(site, "A", "same");
    put(site, "A", "same");
    std::string unconfirmed;
    {
        Inbox inbox(site.context, "A");
        unconfirmed = inbox.lese_mail().value().id;
        EXPECT_NE(inbox.lese_mail().value().id, unconfirmed);
        // This applies to the second mail; the first was passed over and stays in the table.
        inbox.confirm();
        EXPECT_FALSE(inbox.lese_mail());
        // Asking again at the end neither fails nor starts over at the first mail.
        EXPECT_FALSE(inbox.lese_mail());
    }
    const auto again = site.take("A");
    ASSERT_EQ(again.size(), 1U);
    EXPECT_EQ(again[0].id, unconfirmed);
}

TEST(Inbox, MailInHandIsNotGivenTwiceAndIsFoundAfterAnotherProgramHasPacked) {
    MailSite site;
    for (const auto* subject : {"1", "2", "3", "4"}) {
        put(site, "A", subject);
    }
    Inbox inbox(site.context, "A");
    for (int i = 0; i < 2; ++i) {
        inbox.lese_mail();
        inbox.confirm();
    }
    EXPECT_EQ(inbox.lese_mail().value().betreff, "3");

    // A second reader gets nothing while 3 is in hand, not even 4. It still clears away the
    // confirmed 1 and 2, which moves 3 from the third row to the first.
    EXPECT_THAT(site.take("A"), IsEmpty());
    EXPECT_EQ(Table::open(site / "MAILIN.DBF", Access::read_only).record_count(), 2U);
    put(site, "A", "5");

    // The third row now holds 5, so a remembered row number would remove the wrong mail; confirm
    // has to find 3 anew.
    inbox.confirm();
    EXPECT_THAT(subjects(site.take("A")), ElementsAre("4", "5"));
}

TEST(Inbox, MailInHandDoesNotHoldUpAnotherAccount) {
    MailSite site;
    put(site, "BESTELLWESEN", "order");
    put(site, "Zentrale", "package");
    Inbox orders(site.context, "BESTELLWESEN");
    EXPECT_EQ(orders.lese_mail().value().betreff, "order");

    // Mail in hand holds up readers of its own account, not those of another.
    EXPECT_THAT(subjects(site.take("Zentrale")), ElementsAre("package"));
    orders.confirm();
    EXPECT_FALSE(inbox_has_mail(site.context, "BESTELLWESEN"));
}

TEST(Inbox, IsNotReadWhileTheMailerHasWork) {
    MailSite site;
    put(site, "A", "1");
    site.launcher.answering = true;
    EXPECT_THAT(site.take("A"), IsEmpty());
    site.launcher.answering = false;
    // Either file of the queue counts as work, even alone and empty.
    for (const auto* file : {"MAILOUT.DBF", "MAILOUT.FPT"}) {
        platform::write_file(site / file, "");
        EXPECT_THAT(site.take("A"), IsEmpty()) << file;
        platform::remove_file(site / file);
    }
    EXPECT_THAT(subjects(site.take("A")), ElementsAre("1"));
}

TEST(Inbox, OfAnotherMailerIsReadAndItsSendersAreReduced) {
    MailSite site;
    {
        // This table has no column for an account or an id, and its mails go to the account that
        // asks.
        Table table = Table::create(site / "MAILIN.DBF",
                                    {Field::text("ABSENDER", 80), Field::text("BETREFF", 80),
                                     Field::memo("MESSAGE"), Field::memo("FILES")});
        for (const auto* sender : {"Hans <h@x>", "h@x", "> Hans <h@x"}) {
            Record row = table.blank_record();
            row.set_text("ABSENDER", sender);
            row.set_text("MESSAGE", "text");
            table.append(row);
        }
    }
    // The temporary Inbox ends here without confirming, so the same mail comes again, and the id
    // it got on first reading must still be the same.
    const std::string first_id = Inbox(site.context, "A").lese_mail().value().id;
    put(site, "B", "not ours");

    const auto mails = site.take("A");
    ASSERT_EQ(mails.size(), 3U);
    EXPECT_EQ(mails[0].id, first_id);
    for (const auto& mail : mails) {
        EXPECT_EQ(mail.absender + mail.message, "h@xtext");
    }
}

}  // namespace
}  // namespace zodovez::mailer
