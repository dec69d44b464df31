/*
 * Puts mails into a shop's inbox, runs whole cycles and checks what comes out: rows in the archive
 * and order tables, mails sent, warnings, log entries and leftover files. Some tests call the
 * classifying, text-preparing or handling step directly instead. Tables that a test holds open or
 * locks play the part of another program using them, and decide which mail has to wait. The rule
 * behind the interruption tests is that a mail is archived, booked and answered once, even if a
 * cycle breaks off halfway.
 */
#include "webshop/intake/intake.h"

#include <gmock/gmock.h>

#include <random>

#include "base/text.h"
#include "mailer/queue/attachments.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/reply_buffer.h"
#include "platform/file_system.h"
#include "webshop/intake/mail_handler.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using sample::ShopMail;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

class Intake : public testing::Test, public test::ShopSite {
protected:
    bool mail_waits() { return mailer::inbox_has_mail(context, mailerkontoname); }

    const ShopMail stranger{"fremd@x.example", "Hallo", "Guten Tag"};
    // The address stands in angle brackets and begins with a capital letter, while the tables in
    // the test on blanked addresses hold it in lower case.
    const ShopMail bounce{"daemon@x.example", "Delivery failed", "It failed:\r\n<Weg@x.example>"};
};

constexpr std::string_view anna = "anna@beispiel.example";
constexpr std::string_view office = sample::shop_error_address;

TEST_F(Intake, OrderMailsAreArchivedBookedAndConfirmed) {
    receive(sample::plain_order_mail());
    receive(sample::html_order_mail());
    cycle();

    EXPECT_THAT(archive("STATUS"), ElementsAre("OK", "OK"));
    EXPECT_THAT(orders("KUNDENNR"), ElementsAre("726499", "726455"));
    EXPECT_THAT(orders("ADRZEILE2"), ElementsAre("Frau", "Rüegg & Söhne AG"_1252));
    EXPECT_THAT(orders("ADRZEILE3"), ElementsAre("Anna Beispiel", "z.Hd. Herrn Urs Rüegg"_1252));
    EXPECT_THAT(orders("ADRZEILE5"), ElementsAre("12345    Neustadt", "CH-8001     Zürich"_1252));
    EXPECT_THAT(recipients(), ElementsAre(anna, "urs@rueegg.example"));
    EXPECT_THAT(
        post.sent.at(0).text,
        AllOf(StartsWith("Sehr geehrte Frau Anna Beispiel,"),
              HasSubstr("Versandkosten: 4,90 EUR\r\nGesamtbetrag: 84,60 EUR"),
              HasSubstr(concat("Frau Anna Beispiel\r\nLindenstraße 3\r\nD 12345 Neustadt"_1252))));
    EXPECT_THAT(post.sent.at(1).text, HasSubstr("Gesamtbetrag: 170,00 EUR"));
    EXPECT_EQ(read("STATUS.TXT"), "0/2");
    for (const char* file :
         {"MAILIN.DBF", "MOPUFFER.DBF", "MAILOUT.DBF", "INTAKE.DAT", "BOOKING.DAT"}) {
        EXPECT_FALSE(has(file)) << file;
    }
    EXPECT_EQ(logged(), "");
    EXPECT_THAT(ui.warnings, IsEmpty());
}

TEST_F(Intake, TheFirstKindThatFitsDecides) {
    ShopSettings settings{.testzugang = "Probe"};
    settings.shops[0] = {"", "x.example"};
    settings.shops[9] = {"Bestellung", "shop@"};
    const auto kind = [&](const char* subject, const char* sender) {
        return classify(context, settings,
                        {.text = "failed", .betreff = subject, .absender = sender});
    };
    EXPECT_EQ(kind("Bestellung PROBE", "shop@x.example"), MailKind::test);
    EXPECT_EQ(kind("failed: bestellung", "SHOP@x.example"), MailKind::order);
    EXPECT_EQ(kind("updatebestellung", "wer@y.example"), MailKind::order);
    EXPECT_EQ(kind("failed: Bestellung", "wer@x.example"), MailKind::bounce);
    settings.testzugang = "";
    EXPECT_EQ(kind("Probe", "shop@x.example"), MailKind::other);
}

TEST_F(Intake, WhatIsNoOrderIsAnsweredOrForwarded) {
    // The second address doubles each forwarded mail, while the test mail is answered once, to the
    // address in its first line. That makes 1 + 3 * 2 = 7 recipients.
    configure([](Record& settings) { settings.set_text("MAILADR2", "chef@x.example"); });
    receive({"wer@x.example", "Probelauf", "ich@x.example\r\nDanke"});
    receive(stranger);
    receive(bounce);
    // An order by its sender and subject, but without a 'Datum:' line it only causes a warning,
    // adds no order row and is forwarded like the strangers' mail.
    receive({std::string(sample::shop_sender), "Bestellung", "ohne Datum"});
    cycle();

    EXPECT_THAT(archive("STATUS"), ElementsAre("OK", "", "", ""));
    EXPECT_THAT(recipients(), ElementsAre("ich@x.example", office, "chef@x.example", office,
                                          "chef@x.example", office, "chef@x.example"));
    EXPECT_THAT(post.sent.at(0).text, StartsWith("Datum: 14.03.2024 Zeit: 10:30:"));
    EXPECT_EQ(post.sent.at(1).subject, "Nachricht von der Shop-Schnittstelle");
    EXPECT_EQ(post.sent.at(1).text, "Hallo\n\nGuten Tag\r\n");
    EXPECT_THAT(ui.warnings, ElementsAre(StartsWith("[002] Der Zeilenanfang: 'Datum:'")));
    EXPECT_THAT(orders(), IsEmpty());
}

TEST_F(Intake, InTestModeAllMailGoesToTheTestAddress) {
    configure([](Record& settings) {
        settings.set_logical("TESTMODUS", true);
        settings.set_text("MAILADR2", "chef@x.example");
    });
    receive({"wer@x.example", "Probelauf", "ich@x.example"});
    receive(stranger);
    receive(sample::plain_order_mail());
    cycle();
    // Three mails leave, not four: in test mode the forwarded one goes out once although MAILADR2
    // is set, and even the customer's confirmation goes to the test address.
    EXPECT_THAT(recipients(), AllOf(SizeIs(3), Each("probe@werkzeug-winter.example")));
    EXPECT_THAT(ui.warnings, ElementsAre(HasSubstr("[Hallo] und dem Absender [fremd@x.example]")));
}

TEST_F(Intake, InHouseABouncedAddressIsBlankedOnceInEachTable) {
    // The program file and the LOG folder are put in place before restart, so that the shop starts
    // with both present.
    platform::write_file(*this / "WEXOMAIL.EXE", "");
    platform::make_folders(*this / "LOG");
    restart();
    {
        // Both tables get the address twice, and one bounce may blank only the first row in each.
        // The match ignores case, while the log keeps the spelling of the mail. The block closes
        // the address table before the cycle has to change it.
        Table addresses = Table::create(*this / address_table, {Field::text("EMAIL", 40)});
        Record row = addresses.blank_record();
        row.set_text("EMAIL", "weg@x.example");
        for (int i = 0; i < 2; ++i) {
            append_row(addresses, row);
            add_order({{"STATUS", "8"}, {"EMAIL", "weg@x.example"}});
        }
    }
    receive(sample::plain_order_mail());
    receive(bounce);
    cycle();
    EXPECT_THAT(orders("EMAIL"), ElementsAre("", "weg@x.example", anna));
    EXPECT_THAT(test::column_of(*this / address_table, "EMAIL"), ElementsAre("", "weg@x.example"));
    EXPECT_EQ(read("LOG\\MAIL_USER_UNKNOWN.LOG"), "Weg@x.example\r\n");
    EXPECT_THAT(archive("STATUS"), ElementsAre("OK", "OK"));
}

TEST_F(Intake, TheTextIsNormalised) {
    // Plain text loses the blanks that begin its lines and gets one more line break at the end,
    // even if it already ends with one. Text counts as HTML only with its closing tag: the
    // source's line breaks then go, a br tag becomes a line break and the entities become
    // brackets, but the mixed-case Br stays. The third case has no closing tag and is treated as
    // plain. An empty 'Email:' is filled with the address found in the text, put in lower case.
    const std::pair<std::string, std::string> cases[] = {
        {"  a\r\n   b c\r\n", "a\r\nb c\r\n\r\n"},
        {"<html>a\r\nb<br>&lt;c&GT;<Br></HTML>", "<html>ab\r\n<c><Br></HTML>"},
        {"<html>a\r\nb<br>", "<html>a\r\nb<br>\r\n"},
        {"Email:\r\nVon A@b.de\r\nEmail: \r\nx",
         "Email: a@b.de\r\nVon A@b.de\r\nEmail: a@b.de\r\nx\r\n"},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(prepare_mail(*shop, {.message = message}).text, text);
    }
}

TEST_F(Intake, OnlyTheMailsOwnAttachmentsAreReadAndOnlyOursDeleted) {
    const Path temp = context.drive_c.folder / "TEMP";
    platform::make_folders(temp);
    platform::write_file(temp / "FREMD.XML", "<fremd/>");
    const auto text_with = [&](const std::vector<mailer::Attachment>& files) {
        return prepare_mail(*shop, {.message = "Text", .files = mailer::pack_attachments(files)})
            .text;
    };
    // XML parts are appended in the order of their names, so A.XML comes before b.xml although it
    // stands later in the mail. The PDF is stored but not read, and NUL.xml, a device name on
    // Windows, is refused and logged.
    EXPECT_EQ(
        text_with({{"b.xml", "<b/>"}, {"c.pdf", "PDF"}, {"A.XML", "<a/>"}, {"NUL.xml", "<n/>"}}),
        "Text\r\n<a/><b/>");
    // Packs one attachment by hand: the name filled up to 255 characters, the size right-aligned
    // in 10, then the 4 bytes of content. The name points to the folder above TEMP, so it may be
    // neither written nor read.
    const std::string escaping = concat(pad_right("..\\e.xml", 255), pad_left("4", 10), "<e/>");
    EXPECT_EQ(prepare_mail(*shop, {.message = "Text", .files = escaping}).text, "Text\r\n");
    EXPECT_EQ(text_with({{"d.xml", "<d/>"}}), "Text\r\n<d/>");

    std::vector<std::string> names;
    for (const Path& file : platform::list_files(temp)) {
        names.push_back(file.name());
    }
    // A file stays after it is read and goes with a later call: d.xml from the last call is still
    // here, A.XML and b.xml from the first are gone. FREMD.XML lay there beforehand, so it is
    // neither read nor removed.
    EXPECT_THAT(names, ElementsAre("c.pdf", "d.xml", "FREMD.XML"));
    EXPECT_THAT(platform::list_files(context.drive_c.folder), IsEmpty());
    EXPECT_THAT(logged(), AllOf(HasSubstr("NUL.xml"), HasSubstr("..\\e.xml")));
}

TEST_F(Intake, AnOrderWaitsForItsTablesWhileOtherMailGoesOn) {
    receive(sample::plain_order_mail());
    // The order arrives first and stays in the inbox while its tables are held in turn; held ends
    // with each round and frees its table. Other mail gets past it, though under setup2dbf that
    // mail waits as well and follows in the next round, so the archive can be checked only after
    // the loop.
    for (const std::string_view table : {setup1dbf, setup2dbf, orderdbf}) {
        receive(stranger);
        const Table held = hold(table);
        cycle();
        EXPECT_TRUE(mail_waits()) << table;
        // Mail left waiting must not make the next cycle due at once, or cycles would follow each
        // other without a pause for as long as a table is in use.
        EXPECT_FALSE(schedule->cycle_is_due()) << table;
    }
    EXPECT_THAT(archive("BETREFF"), ElementsAre("Hallo", "Hallo", "Hallo"));
    EXPECT_THAT(logged(), HasSubstr("Eine Bestellung bleibt im Posteingang"));
    cycle();
    EXPECT_THAT(archive("STATUS"), ElementsAre("", "", "", "OK"));
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
}

TEST_F(Intake, AllMailWaitsForTheSettingsAndTheArchive) {
    receive(stranger);
    // Either table holds up even a mail that only needs forwarding. Once both are free, a single
    // cycle archives and forwards it, with no second copy from the two failed attempts.
    for (const std::string_view table : {setup2dbf, archive_table}) {
        const Table held = hold(table);
        cycle();
        EXPECT_TRUE(mail_waits()) << table;
        EXPECT_FALSE(schedule->cycle_is_due()) << table;
    }
    cycle();
    EXPECT_THAT(archive("BETREFF"), ElementsAre("Hallo"));
    EXPECT_THAT(recipients(), ElementsAre(office));
}

TEST_F(Intake, IncompleteSettingsAreReportedOnceACycle) {
    receive(stranger);
    configure([](Record& settings) { settings.set_logical("TESTMODUS", true); });
    const std::pair<const char*, const char*> cases[] = {{"MAILADR1", "Fehler-Mails"},
                                                         {"BESTELLBET", "'Bestellbetreff'"},
                                                         {"ANREDE_FRA", "'Anrede'"},
                                                         {"TESTEMAIL", "'Test-Emailadresse'"}};
    for (const auto& [field, word] : cases) {
        configure([name = field](Record& settings) { settings.set_blank(name); });
        cycle();
        // Emptying the list lets each round see its own cycle alone: one warning that names the
        // gap and one about the setup. A repeat within the cycle would show up as a third.
        EXPECT_THAT(std::exchange(ui.warnings, {}),
                    ElementsAre(HasSubstr(word), StartsWith("Das Setup konnte nicht")));
    }
    EXPECT_TRUE(mail_waits());
    EXPECT_EQ(read("STATUS.TXT"), "0/0");
}

TEST_F(Intake, AnInterruptedOrderIsFinishedAndItsTwinIsAnOrderOfItsOwn) {
    receive(sample::plain_order_mail());
    receive(sample::plain_order_mail());
    {
        // Shared access lets the cycle open the archive too, and the table lock then keeps it from
        // writing. So the cycle breaks off when the order already has its row but is neither
        // booked nor archived. The lock is declared after the table and is therefore released
        // before the table closes.
        Table busy_archive = hold(archive_table, Access::shared);
        const auto lock = busy_archive.lock_table();
        cycle();
    }
    EXPECT_THAT(orders("STATUS"), ElementsAre(""));
    EXPECT_THAT(archive("STATUS"), IsEmpty());
    restart();
    cycle();
    // The first mail completes the row it already has instead of adding another. Its twin has the
    // same text but still gets a row of its own and the next customer number, 726500.
    EXPECT_THAT(orders("STATUS"), ElementsAre("5", "5"));
    EXPECT_THAT(orders("KUNDENNR"), ElementsAre("726499", "726500"));
    EXPECT_THAT(archive("STATUS"), ElementsAre("OK", "OK"));
}

TEST_F(Intake, AnInterruptedOrderIsKnownAgainWhenItsTextComesOutOtherwise) {
    receive(sample::plain_order_mail());
    {
        Table busy_archive = hold(archive_table, Access::shared);
        const auto lock = busy_archive.lock_table();
        cycle();
    }
    Table inbox = hold("MAILIN.DBF", Access::shared);
    // Changes the stored message between the two cycles, so the order read from it is no longer
    // the same text. That one row remains shows that the match does not depend on equal text.
    update_row(inbox, 1,
               [](Record& row) { row.set_text("MESSAGE", row.text("MESSAGE") + "14:05"); });
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
    EXPECT_THAT(archive("STATUS"), ElementsAre("OK"));
}

TEST_F(Intake, TheNoteOfAMailThatIsGoneDoesNotHoldUpTheBooking) {
    // Plays a note left by an earlier run about a mail that is not in the inbox. With the archive
    // held the stranger's mail cannot be finished either, so the order has to be booked in a cycle
    // that completes no mail.
    platform::write_file(*this / "INTAKE.DAT", "4F0C2A9B\r\narchive=0\r\n");
    add_order();
    receive(stranger);
    const Table held = hold(archive_table);
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
}

TEST_F(Intake, AMailThatOnlyHadToLeaveTheInboxIsNotHandledAgain) {
    // MailHandler is called here outside a cycle, so the settings have to be loaded by hand first.
    ASSERT_TRUE(lade_setup2(*shop));
    for (const ShopMail& mail : {sample::plain_order_mail(), stranger}) {
        test::put_in_inbox(context, mailerkontoname, {mail.from, mail.subject, mail.text});
        {
            // Handles the mail in full but leaves it in the inbox, as if the run had ended just
            // before its removal. The block closes the archive before the cycle, which may then
            // only take the mail out: one archive row and one recipient for each mail.
            Table archive_in_use = hold(archive_table, Access::shared);
            MailHandler(*shop, archive_in_use)
                .handle(mailer::Inbox(context, mailerkontoname).lese_mail().value());
        }
        cycle();
    }
    EXPECT_FALSE(mail_waits());
    EXPECT_THAT(archive("STATUS"), ElementsAre("OK", ""));
    EXPECT_THAT(recipients(), ElementsAre(anna, office));
}

TEST_F(Intake, RepliesLeftInTheBufferAreSentWithoutAnInbox) {
    // The reply goes straight into the buffer and no mail is received, so sending must not depend
    // on there being an inbox to read.
    mailer::buffer_reply(context, {std::string(mailerkontoname), "alt@x.example"});
    cycle();
    EXPECT_THAT(recipients(), ElementsAre("alt@x.example"));
    EXPECT_FALSE(has("MOPUFFER.DBF"));
}

TEST_F(Intake, EmptyHugeAndBinaryMailsAreDealtWith) {
    configure([](Record& settings) { settings.set_logical("ARTKONVERT", true); });
    // Adds whole pieces until the size is reached, so the result can run over: the 7 bytes of
    // 'Email:' and CR, filled up to 500,000, give 71,429 copies and 500,003 bytes.
    const auto filled_with = [](std::string_view piece, std::size_t size) {
        std::string text;
        while (text.size() < size) {
            text += piece;
        }
        return text;
    };
    std::string noise(1'000'000, '\0');
    // The fixed seed makes the noise the same in every run.
    std::ranges::generate(
        noise, [random = std::mt19937(1)]() mutable { return static_cast<char>(random()); });
    const std::string order = sample::plain_order_mail().text;
    // Only the last text is booked, although a million lines of 10 bytes follow the order in it.
    // The same order in UTF-8 goes to the office, like the empty and the random text. The fourth
    // has thousands of empty labels to fill and an address half a million characters long.
    const std::string texts[] = {
        "", noise, to_utf8(order),
        filled_with("Email:\r", 500'000) + filled_with("a", 500'000) + "@b.de",
        order + filled_with("Menge: 1\r\n", 10'000'000) + "Artikel: x\r\n"};
    for (const std::string& text : texts) {
        receive({std::string(sample::shop_sender), "Bestellung", text}, text.substr(0, 300));
    }
    cycle();
    EXPECT_FALSE(mail_waits());
    EXPECT_THAT(archive("STATUS"), ElementsAre("", "", "", "", "OK"));
    EXPECT_THAT(recipients(), ElementsAre(office, office, office, office, anna));
}

}  // namespace
}  // namespace zodovez::webshop
