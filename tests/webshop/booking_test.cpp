/*
 * Runs the booking of web shop orders on a shop site made for the test and checks what it leaves
 * in the order table, the log, the number list and the outgoing mail. A test adds orders, changes
 * settings or writes files, lets cycle() work through them and reads the results back through the
 * site's helpers. Files and tables carry over from one cycle to the next, so the sequence of
 * orders, cycles and restarts is part of what is checked. Several tests break the work off or hold
 * a table, then look for numbers, shipping articles or mails that would show an order was handled
 * twice.
 */
#include "webshop/booking/booking.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "base/text.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/booking/order_numbers.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The site is a base class, so the tests call add_order() and cycle() as their own, and GoogleTest
// makes a new one for each test. Tests that need a site of their own in a loop or helper use a
// plain TEST with a local ShopSite.
class Booking : public testing::Test, public test::ShopSite {};

// Must equal the address that an order gets when the test gives it no EMAIL, for the recipients
// are compared with it.
constexpr std::string_view customer = "muster@beispiel.example";

TEST_F(Booking, TheDefaultRulesAndTheFixedCorrectionsTidyAnOrder) {
    const struct {
        std::string field;
        std::string_view given, corrected;
    } cases[] = {
        {"STRASSE", "Hauptstr.5", "Hauptstr. 5"},
        {"STRASSE", "hauptstrasse 5", "Hauptstraße 5"_1252},
        {"EMAIL", "m.keiner@ example,org", "m.keiner@example.org"},
        {"EMAIL", "keine", ""},
        {"EMAIL", "a@b.de\">a@b.de", "a@b.de"},
        {"ABTEILUNG", " Privat", ""},
        {"ABTEILUNG", "Privatadresse", "Privatadresse"},
        {"LAND", "Deutschland", "D"},
        {"LAND", "Österreich"_1252, "A"},
        {"LAND", "DEU", "D"},
        {"LAND", "GB", "GB"},
        {"LAND", "", "D"},
        {"ORT", "bad Homburg", "Bad Homburg"},
        {"DATUM", "5 Mai 2007", "5.05.2007"},
    };
    // Each case is an order of its own and the rows come back in the sequence of adding, so row i
    // belongs to case i, and the order with the two titles is the last row.
    for (const auto& c : cases) {
        add_order({{"STATUS", "8"}, {c.field, std::string(c.given)}});
    }
    add_order({{"ANREDE", "Frau Dr."}, {"TITEL", "Prof."}});
    cycle();

    const auto rows = orders();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rows[i].trimmed(cases[i].field), cases[i].corrected) << cases[i].given;
    }
    EXPECT_EQ(rows.front().trimmed("ADRZEILE7"), "Sehr geehrte Damen und Herren,");
    EXPECT_EQ(rows.back().trimmed("ADRZEILE7"), "Sehr geehrte Frau Prof. Muster,");
    EXPECT_THAT(post.sent.at(0).text, StartsWith("Sehr geehrte Damen und Herren,"));
    // The test writes no such file itself, so this line shows that the default rules were put
    // there for the user to edit.
    EXPECT_THAT(read(webshop_ini), HasSubstr("\r\n'NRW'                , 'D'\r\n"));
}

TEST_F(Booking, TheUsersRulesApplyInOrderAndAreNeverOverwritten) {
    // A section runs up to a blank line. None stands before [Ersatzfolgen:Name], so that header
    // and 'x','y' still count as part of Firma: Aax becomes Abx, Acx and finally Acy, while Max in
    // NAME stays as it is. The line without a pair is passed over, the lower-case heading is
    // accepted, and the rules for Bestdaten and under Anderes change nothing.
    platform::write_file(
        *this / webshop_ini,
        "Meine Regeln\r\n[ersatzfolgen:Firma]\r\n'a','b'\r\nnichts\r\n'b','c'\r\n"
        "[Ersatzfolgen:Name]\r\n'x','y'\r\n\r\n[Ersatzfolgen:Bestdaten]\r\n'1','9'\r\n"
        "\r\n[Ersatzfolgen:Notiz]\r\n'a','b'\r\n\r\n[Anderes:Firma]\r\n'c','d'");
    restart();
    add_order({{"FIRMA", "Aax"}, {"NAME", "Max"}});
    cycle();
    EXPECT_THAT(orders("FIRMA"), ElementsAre("Acy"));
    EXPECT_THAT(orders("NAME"), ElementsAre("Max"));
    EXPECT_THAT(orders("BESTDATEN"), ElementsAre("artnrWZ-100#1;"));
}

// On the latest day client 1 sends E, F, J, K and L, of which only the second and third, F and J,
// stay. The others show the limits: ABCD are four but from the day before, GHI are only three, and
// MNOP have no REMOTE to tell their client by. So 3 of 16 orders go and 13 remain.
TEST_F(Booking, AFloodOfTheLatestDayKeepsItsSecondAndThirdOrder) {
    const auto add = [&](std::string_view names, const char* date, const char* remote) {
        for (const char name : names) {
            add_order({{"NAME", {name}}, {"DATUM", date}, {"REMOTE", remote}, {"BROWSER", "b"}});
        }
    };
    add("ABCD", "01.01.2024", "1");
    add("EF", "02.01.2024", "1");
    add("GHI", "02.01.2024", "2");
    add("JKL", "02.01.2024", "1");
    add("MNOP", "02.01.2024", "");
    cycle();
    EXPECT_EQ(join(orders("NAME"), ""), "ABCDFGHIJMNOP");
    EXPECT_EQ(hold(orderdbf).record_count(), 13U);
    EXPECT_THAT(logged(), AllOf(HasSubstr("von 'E'"), HasSubstr("von 'K'"), HasSubstr("von 'L'")));
}

/// Books twin orders of one client with these names, and breaks off when so many have been removed.
void interrupt_flood(test::ShopSite& site, std::string_view names, std::size_t removed) {
    for (const char name : names) {
        site.add_order({{"NAME", {name}}, {"REMOTE", "1"}, {"BROWSER", "b"}, {"MAILINHALT", "x"}});
    }
    // Splitting gives one piece more than there are matches, so the exception comes as soon as the
    // log holds the wanted number of removals. With removed = 2, two matches make three pieces.
    site.ui.after_repaint = [&] {
        if (split(site.logged(), "wurde entfernt").size() > removed) {
            throw std::runtime_error("Stromausfall");
        }
    };
    site.cycle();
    // The hook must go before the site is used again: the log keeps its entries, so it would throw
    // at the next repaint, and it refers to parameters that end with this function.
    site.ui.after_repaint = {};
    ASSERT_EQ(site.orders().size(), names.size() - removed);
    site.restart();
}

// Of five twins A, D and E have to go. However many were gone at the break, the cycle after the
// restart removes the rest and B and C remain. F matches them in every field given here and still
// stays, since the finished flood no longer counts against it.
TEST(InterruptedFloodFilter, IsFinishedAndThenCountsLaterOrdersAnew) {
    for (const std::size_t removed : {1, 2, 3}) {
        test::ShopSite site;
        interrupt_flood(site, "ABCDE", removed);
        site.add_order({{"NAME", "F"}, {"REMOTE", "1"}, {"BROWSER", "b"}, {"MAILINHALT", "x"}});
        site.cycle();
        EXPECT_EQ(join(site.orders("NAME"), ""), "BCF") << removed;
        EXPECT_EQ(site.read("STATUS.TXT"), "0/3");
        EXPECT_FALSE(site.has("FLOOD.DAT"));
    }
}

TEST(InterruptedFloodFilter, TakesNoTwinThatAPackHasMovedIntoANotedPlace) {
    test::ShopSite site;
    interrupt_flood(site, "ABCD", 2);
    // A and D are already removed, from records 1 and 4. Packing moves B up to record 1, and F,
    // added as the fourth order, lands in record 4. Finishing the flood by record number alone
    // would therefore take B and F.
    site.hold(orderdbf).pack();
    site.add_order({{"NAME", "E"}, {"MAILINHALT", "x"}});
    site.add_order({{"NAME", "F"}, {"MAILINHALT", "x"}});
    site.cycle();
    EXPECT_EQ(join(site.orders("NAME"), ""), "BCEF");
}

TEST_F(Booking, InHouseModeRemovesForeignAndImplausibleOrders) {
    // The mere presence of this file, even empty, switches the mode on.
    platform::write_file(*this / "WEXOMAIL.EXE", "");
    restart();
    for (const auto& change : test::FieldTexts{{"LAND", "nl-"},
                                               {"ORT", "Holland"},
                                               {"TITEL", "Graf"},
                                               {"PLZ", "A1234"},
                                               {"PLZ", "123"},
                                               {"PLZ", "123456"},
                                               {"ORT", "X"},
                                               {"LAND", "ch-"}}) {
        add_order({change});
    }
    cycle();
    // Only the eighth order survives, its ch- tidied to CH. The log names record 7, the one with
    // the one-letter town, which shows that the numbers are those of the table before anything
    // moved.
    EXPECT_THAT(orders("LAND"), ElementsAre("CH"));
    EXPECT_THAT(logged(), HasSubstr("(Satz 7) wurde entfernt"));
}

// A day takes off 1000 and two minutes take off 1, with a half rounded up: 00:03 gives 1.5, so 2
// and 799798. 23:20 is 1400 minutes, so 700 and 799100. From 23:21 the numbers start again higher,
// at 799990, and reach 799800 at 23:59. A missing or impossible time counts as midnight. 31
// December 2024 is 365 days on, and noon takes off 360 more: 799800 - 365000 - 360 = 434440.
TEST(OrderNumber, CountsDownWithDayAndTime) {
    const std::pair<std::string_view, int> cases[] = {
        {"00:00", 799800}, {"00:02", 799799}, {"00:03", 799798}, {"23:20", 799100},
        {"23:21", 799990}, {"23:59", 799800}, {"", 799800},      {"99:99", 799800}};
    for (const auto& [time, number] : cases) {
        EXPECT_EQ(base_order_number(Date(2024, 1, 1), time), number) << time;
    }
    EXPECT_EQ(base_order_number(Date(2024, 12, 31), "12:00"), 434440);
}

TEST_F(Booking, NoNumberIsGivenTwiceOrLostFromATornList) {
    // The last entry is torn and has no semicolon. One must be added before the next number, or
    // 7998 and 799801 would run together. The first order finds 799800 taken and gets 799801; the
    // second has to pass 799800 to 799802 and gets 799803.
    platform::write_file(*this / "NUMMERN.TXT", "799800;799802;7998");
    add_order();
    add_order();
    add_order({{"DATUM", "gestern"}});
    cycle();
    EXPECT_THAT(orders("KUNDENNR"), ElementsAre("799801", "799803", "726800"));
    EXPECT_EQ(read("NUMMERN.TXT"), "799800;799802;7998;799801;799803;726800;");
    EXPECT_THAT(ui.details, testing::Contains("Auftragsnummer vergeben: Wiederholung #799802"));
}

TEST_F(Booking, OrdersThatCannotBeBookedFailWithOneNoticeForEachAddress) {
    configure([](Record& settings) { settings.set_text("MAILADR2", "chef@x.example"); });
    // 308 nines still fit into a double, but quantity times price does not, so the third order
    // fails on its sum and not on reading the values.
    const std::string endless(308, '9');
    add_order({{"ZAHLART", "Muscheln"}, {"SERVERMAIL", "shop@x.example"}});
    add_order({{"EMAIL", "a@b@c.de"}});
    add_order({{"BESTDATEN", concat("artnrWZ-100#", endless, "~", endless, ";")}});
    cycle();
    // The second cycle must neither report the failures again nor send more mail; the exact lists
    // below would show it.
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("FEHLER", "FEHLER", "FEHLER"));
    EXPECT_EQ(orders()[1].number("SUMAUFTRAG"), 23.8);
    EXPECT_THAT(recipients(), ElementsAre(sample::shop_error_address, "chef@x.example"));
    EXPECT_THAT(ui.warnings, ElementsAre(HasSubstr("Konto: 'shop@x.example\r\n\r\n2. Die "
                                                   "Zahlungsweise: 'Muscheln\r\n")));
}

// An unknown article does not stop the booking: the order still reaches status 5, but its number
// and the article are logged, and the note that no errors were found must give way.
TEST_F(Booking, AnArticleThatIsLeftOutIsNamed) {
    add_order({{"BESTDATEN", "artnrXY-1#1;artnrWZ-100#1;"},
               {"LOGINFO", "Es wurden keine Fehler erkannt..."}});
    cycle();
    EXPECT_THAT(orders("LOGINFO"),
                ElementsAre(AllOf(HasSubstr("XY-1"), Not(HasSubstr("keine Fehler")))));
    EXPECT_THAT(logged(), AllOf(HasSubstr("Auftrag 799800"), HasSubstr("XY-1")));
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
}

TEST_F(Booking, TheFirstSlotGivesTheTextAndTheLastTheShippingArticle) {
    configure([](Record& settings) {
        settings.set_text("ZAHLWEISE0", "NACHNAHME");
        settings.set_text("ABSEMAIL0", "zwei@x.example");
        settings.set_text("ABTEXT0", "&NUMMER.|&BETRAG.|&LIEFERANSCHRIFT.|&PERSANREDE.");
        settings.set_text("INLAND10", "NN-AUSL");
        settings.set_text("BESTKONTO", "VERSAND");
    });
    // The two orders differ in the sender account, which picks the slot. Zwei@ matches zwei@ and
    // Nachnahme matches NACHNAHME, so case does not count.
    add_order({{"ZAHLART", "Nachnahme"}, {"SERVERMAIL", "eins@x.example"}});
    add_order({{"ZAHLART", "Nachnahme"},
               {"SERVERMAIL", "Zwei@x.example"},
               {"ANREDE", "Herrn"},
               {"LIEFERVORN", "Eva"},
               {"LIEFERNAME", "Ost"},
               {"LIEFERPLZ", "1"},
               {"LIEFERORT", "Au"}});
    cycle();
    EXPECT_THAT(orders("BESTDATEN"),
                ElementsAre("artnrWZ-100#1;artnrNN-INL#01;", "artnrWZ-100#1;artnrNN-AUSL#01;"));
    ASSERT_EQ(post.sent.size(), 2U);
    EXPECT_EQ(post.sent[0].subject, "Ihre Bestellung per Nachnahme");
    EXPECT_EQ(post.sent[1].text, "799801|35,70 |Eva Ost\r\n1 Au\r\n|Sehr geehrter Herr Muster");
    EXPECT_EQ(post.sent[1].account, "VERSAND");
}

TEST_F(Booking, WithoutConfirmationsAnOrderIsBookedSilently) {
    configure([](Record& settings) {
        settings.set_logical("BESTAETIGU", false);
        settings.set_text("ZAHLWEISE3", "Überweisung"_1252);
    });
    // An empty payment method is filled from ZAHLWEISE3.
    add_order({{"ZAHLART", ""}});
    cycle();
    EXPECT_THAT(orders("ZAHLART"), ElementsAre("Überweisung"_1252));
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
    EXPECT_THAT(post.sent, IsEmpty());
}

TEST_F(Booking, AnOrderThatLacksATableIsHeldBackAndBookedLater) {
    add_order({{"ZAHLART", "Nachnahme"}});
    for (const std::string_view table : {orderdbf, article_table, setup2dbf}) {
        restart();
        // A shared hold on the order table is already enough to stop the booking; the other two
        // are held exclusively. The hold ends with each pass, so the cycle after the loop finds
        // the tables free.
        const Table held = hold(table, table == orderdbf ? Access::shared : Access::exclusive);
        cycle();
        EXPECT_THAT(orders("STATUS"), ElementsAre("")) << table;
    }
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
    EXPECT_THAT(orders("BESTDATEN"), ElementsAre("artnrWZ-100#1;artnrNN-INL#01;"));
    EXPECT_THAT(recipients(), ElementsAre(customer));
}

TEST_F(Booking, AnOrderThatLacksTheQueueKeepsItsNumberForLater) {
    add_order({{"ZAHLART", "Nachnahme"}});
    {
        // The fetch is queued before the table is held, as it needs the queue itself.
        mailer::queue_fetch(context, mailerkontoname);
        const Table held = hold("MAILOUT.DBF");
        cycle();
        cycle();
    }
    EXPECT_THAT(orders("STATUS"), ElementsAre(""));
    restart();
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("5"));
    EXPECT_EQ(orders("BESTDATEN").back(), "artnrWZ-100#1;artnrNN-INL#01;");
    // Three attempts have used up a single number, and the shipping article was entered only once.
    EXPECT_EQ(read("NUMMERN.TXT"), "799800;");
    EXPECT_THAT(recipients(), ElementsAre(customer));
    EXPECT_FALSE(has("BOOKING.DAT"));
}

TEST_F(Booking, AFailedOrderIsNotBookedAgainWhenTheCheckDidNotFollow) {
    add_order({{"ZAHLART", "Nachnahme"}, {"EMAIL", ""}});
    // Calling the booking directly leaves out what a cycle does after it. The settings must be
    // loaded first.
    ASSERT_TRUE(lade_setup2(*shop));
    order_abwicklung(*shop);
    restart();
    cycle();
    EXPECT_THAT(orders("STATUS"), ElementsAre("FEHLER"));
    EXPECT_THAT(orders("BESTDATEN"), ElementsAre("artnrWZ-100#1;artnrNN-INL#01;"));
    EXPECT_EQ(read("NUMMERN.TXT"), "799800;");
}

}  // namespace
}  // namespace zodovez::webshop
