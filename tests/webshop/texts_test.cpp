/*
 * Checks the helpers that turn loosely written mail text and settings into numbers, names,
 * addresses, dates and lists. Most tests walk a table of inputs and expected results and call one
 * function for each row. Those whose function needs a context create a Site, and the tests of
 * settings and trace also write files into it first. Literals with _1252 carry umlauts in the code
 * page that the functions work on.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/site.h"
#include "webshop/booking/address_block.h"
#include "webshop/booking/filters.h"
#include "webshop/email_address.h"
#include "webshop/intake/bounces.h"
#include "webshop/numbers.h"
#include "webshop/office_settings.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

using testing::ElementsAre;

// The number must lead the text, so "EUR 3" gives 0. "1.234,50" gives 1, which is why amounts with
// thousands go through mail_amount().
TEST(Numbers, Val2ReadsEitherDecimalSeparator) {
    const std::pair<std::string_view, double> cases[] = {
        {"", 0}, {"4,90", 4.9}, {" 4.90 EUR", 4.9}, {"1.234,50", 1}, {"-2", -2}, {"EUR 3", 0}};
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(val2(text), value) << text;
    }
}

// A separator counts as thousands if it repeats or if another kind follows: "1.234.567" is 1234567
// and "1.299," is 1299, but "1.299" alone is 1.299. Groups must also look like thousands. "0.125,"
// stays 0.125 because of the leading zero, and "12,9019,00" becomes 12.9019 because four digits
// are no group.
TEST(Numbers, AnAmountFromAMailKeepsItsThousands) {
    const std::pair<std::string_view, double> cases[] = {
        {"1.234,50", 1234.5},    {"1234,50", 1234.5},
        {"1234.50 EUR", 1234.5}, {"1,234.50", 1234.5},
        {"-1.234,50", -1234.5},  {"1.234.567,89", 1234567.89},
        {"1.234.567", 1234567},  {"4,90", 4.9},
        {" 4.90", 4.9},          {"4,90.", 4.9},
        {"4.90,", 4.9},          {"12.50 EUR, inkl. MwSt.", 12.5},
        {"1.299", 1.299},        {"", 0},
        {"EUR 1.234,50", 0},     {"1.299,- EUR", 1299},
        {"1.299,", 1299},        {"1,234,567", 1234567},
        {"12,9019,00", 12.9019}, {"4,90,1.234,50", 4.9},
        {"0.125,", 0.125},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(mail_amount(text), value) << text;
    }
}

// Rounding first makes up for binary fractions: 10 * 1.19 lies just below 11.9 and would be cut to
// 11.89. 1.23999 is unchanged by rounding at the fifth decimal and is then cut to 1.23.
TEST(Numbers, Round2RoundsAtTheFifthDecimalAndThenCuts) {
    const std::pair<double, double> cases[] = {{2.999996, 3}, {1.23999, 1.23}, {-1.239, -1.23},
                                               {0.29, 0.29},  {4.35, 4.35},    {10 * 1.19, 11.9}};
    for (const auto& [given, cut] : cases) {
        EXPECT_EQ(round2(given), cut) << given;
    }
    // With four places, 1.234567 becomes 1.23457 and is cut to 1.2345.
    EXPECT_EQ(round2(1.234567, 4), 1.2345);
}

TEST(Words, TheLastTokenIsTheRest) {
    // There is one token more than there are separators, so even an empty text has one and "a;b;"
    // ends with an empty third.
    EXPECT_EQ(numtoken("", ";"), 1U);
    EXPECT_EQ(numtoken("a;b;", ";"), 3U);
    EXPECT_EQ(token("a; b;c", ";", 2), " b");
    EXPECT_EQ(token("a;b;c", ";", 3), "c");
    // A number past the last token gives an empty text.
    EXPECT_EQ(token("a;b;c", ";", 4), "");
}

TEST(Words, MemoLinesBreakAtBlanksAndCutLongWords) {
    // A line holds 39 characters. The first one below has 38, so "und" no longer fits, and the
    // word of 41 leaves two for the next line.
    const std::string word(41, 'x');
    EXPECT_THAT(memo_lines("Schlosserhammer mit geschliffenem Kopf und Stiel\r\nkurz"),
                ElementsAre("Schlosserhammer mit geschliffenem Kopf", "und Stiel", "kurz"));
    EXPECT_THAT(memo_lines(word), ElementsAre(word.substr(0, 39), "xx"));
}

// Mixed case is taken as deliberate, which keeps "an der" small in "Neustadt an der Weinstraße". A
// hyphen starts a new capital, an apostrophe does not.
TEST(Words, OnlyNamesInOneCaseAreRewritten) {
    const Replacement cases[] = {
        {" AM ALTEN MARKT ", "Am Alten Markt"},
        {"bad neuenahr-ahrweiler", "Bad Neuenahr-Ahrweiler"},
        {"Neustadt an der Weinstraße"_1252, "Neustadt an der Weinstraße"_1252},
        {"ÖSTERMÜLLER"_1252, "Östermüller"_1252},
        {"O'BRIEN", "O'brien"},
        {"12", "12"}};
    for (const auto& [given, name] : cases) {
        EXPECT_EQ(namenkonv(given), name);
    }
}

TEST(EmailAddress, ImplausibleOnesAreRefused) {
    for (const std::string_view address : {"a@b@c.de"_1252, "müller@b.de"_1252, "a@b.de."_1252,
                                           "a.b@"_1252, "a@.de"_1252, "a@b"_1252}) {
        EXPECT_FALSE(email_ok(address)) << address;
    }
    EXPECT_TRUE(email_ok(" a@b.de "));
    EXPECT_TRUE(email_ok("b.de"));
}

TEST(EmailAddress, TheFirstOneIsFoundInAText) {
    const Replacement cases[] = {{"Von: <Anna.B@Beispiel.DE>, x@y.de", "anna.b@beispiel.de"},
                                 {"3 St. @ 5 EUR\r\nb@c.de", "b@c.de"},
                                 {"a@b\r\nohne Punkt", ""},
                                 {"an\nna@b.de", "anna@b.de"}};
    for (const auto& [text, address] : cases) {
        EXPECT_EQ(email_erkennung(text), address);
    }
}

// Several types can fit one mail: "Postfach voll, user unknown" speaks of a full mailbox too, but
// counts as undeliverable. The text alone can decide, as with the thanks under an ordinary
// subject.
TEST(Bounces, TheLowestTypeThatFitsWins) {
    test::Site site;
    const struct {
        std::string_view subject, text;
        MailType type;
    } cases[] = {
        {"Delivery failed", "it Failed", MailType::undeliverable},
        {"failure notice", "Postfach voll, user unknown", MailType::undeliverable},
        {"failure notice", "Postfach voll", MailType::mailbox_full},
        {"Abwesenheitsnotiz: Urlaub", "", MailType::automatic_reply},
        {"Ihre Mail an uns", "danke für Ihre Zeilen"_1252, MailType::automatic_reply},
        {"Unzustellbar: Angebot", "Kommunikationsfehler", MailType::mailbox_full},
        {"Ihre Mail an uns", "Hallo", MailType::ordinary},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mailtyp(site.context, c.subject, c.text), c.type) << c.subject << c.text;
    }
}

TEST(Bounces, TheAddressComesFromTheFirstLineThatHasOne) {
    const Replacement cases[] = {{"Hi\r\n<a@b.de>... User unknown\r\nc@d.de", "a@b.de"},
                                 {"To:\ta@b,de.\r\n", "a@b.de"},
                                 {"nobody", ""}};
    for (const auto& [text, address] : cases) {
        EXPECT_EQ(bounced_address(text), address);
    }
}

// The month gets two digits while the day stays as written. What does not fit the pattern, such as
// the English "Oct" or a day with a dot, comes back trimmed and in capitals.
TEST(OrderDate, GermanMonthsBecomeNumbers) {
    test::Site site;
    const Replacement cases[] = {{" 5 Mär 2007 "_1252, "5.03.2007"},
                                 {"24 dez 2007", "24.12.2007"},
                                 {"5 Oct 2007", "5 OCT 2007"},
                                 {"5. Mai 2007", "5. MAI 2007"}};
    for (const auto& [given, date] : cases) {
        EXPECT_EQ(datum_konv(site.context, given), date);
    }
}

// The block has five lines in each case, with the town in the last. Missing parts leave their
// blank lines at the top or above the town. A country other than the own "D" goes before the
// postcode, and a post office box replaces the street and brings its own postcode: 1010 instead of
// 1.
TEST(AddressBlock, GapsCloseAndSalutationsTakeTheirForm) {
    test::Site site;
    const struct {
        Address address;
        std::string_view lines;
    } cases[] = {
        {{.anrede = "Herr ",
          .titel = "Professor Doktor",
          .vorname = "Max ",
          .name = "Muster",
          .strasse = "Weg 1",
          .land = "D ",
          .plz = "12345 ",
          .ort = "Ort"},
         "|Herrn|Prof. Dr. Max Muster|Weg 1|12345  Ort"},
        {{.firma = "Holz AG ",
          .anrede = "Herrn",
          .name = "Muster",
          .land = "CH",
          .plz = "8001",
          .ort = "Ort"},
         "|Holz AG|z.Hd. Herrn Muster||CH-8001 Ort"},
        {{.firma = "Holz AG",
          .abteilung = "Einkauf",
          .anrede = "Frau",
          .strasse = "Weg 1",
          .land = "A-",
          .plz = "1",
          .ort = "Ort",
          .postfplz = "1010",
          .postfach = "7"},
         "|Holz AG|Einkauf|Postfach7|A-1010 Ort"},
        {{.firma = "Holz AG", .land = "D", .plz = "1", .ort = "Ort"}, "||Holz AG||1 Ort"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(join(adr_kopf(site.context, {"z.Hd.", "D"}, c.address), "|"), c.lines);
    }
}

TEST(OfficeSettings, TheOwnCountryNeedsItsLineEnd) {
    EXPECT_EQ(own_country("x=1\r\nLandAbk= ch \r\n"), "CH");
    EXPECT_EQ(own_country("x=1\r\n"), "D");
    // An entry that is there but lacks its line end gives an empty text, not the "D" of a missing
    // entry.
    EXPECT_EQ(own_country("landabk=A"), "");
}

// Only what a comma closes is an element, so "A,B" yields "A" and the empty end. "&&" stands for
// "&" and "~" for a comma inside an element. The rates are split after the percent sign, which
// keeps "19,0%" whole.
TEST(OfficeSettings, ListsEndWithAnEmptyElement) {
    test::Site site;
    platform::write_file(site / "JOXFAKT.INI",
                         "\r\ninianrede=A && B,C,\r\ninititel=A,B\r\ninimwst=19,0%,7,0%,\r\n"
                         "zahlung02= bar~ sofort \r\nkalktext03=Fracht\r\n");
    Settings office(site.context);
    EXPECT_THAT(initauswahl(office, "inianrede"), ElementsAre("A & B", "C", ""));
    EXPECT_THAT(initauswahl(office, "inititel"), ElementsAre("A", ""));
    EXPECT_THAT(initauswahl(office, "inimwst"), ElementsAre("19,0%", "7,0%", ""));
    // The gap before zahlung02 stays as an empty element, so positions match the numbers of the
    // keys.
    EXPECT_THAT(initauswahl(office, "inizahltext"), ElementsAre("", "bar, sofort", ""));
    // This list differs from the others: kalktext03 comes first without gaps, and no empty element
    // follows.
    EXPECT_THAT(initauswahl(office, "inikalkfakt"), ElementsAre("Fracht"));
    EXPECT_THAT(initauswahl(office, "inieinheit"), ElementsAre(""));
}

TEST(Trace, IsWrittenOnlyOnRequestAndBegunAnewWhenLong) {
    test::Site site;
    const Path trace = site / "LOGINFO.LST";
    protokoll_write(site.context, "unasked");
    EXPECT_FALSE(platform::file_exists(trace));

    // The presence of this file turns the trace on, and its content does not matter.
    platform::write_file(site / "TEST.INF", "");
    platform::write_file(trace, std::string(50000, 'x'));
    protokoll_write(site.context, "one");
    // The length is checked before writing. 50000 is still allowed, so "one" and its line end make
    // 50005, and only the next call starts the file anew.
    EXPECT_EQ(platform::read_file(trace).size(), 50005U);
    protokoll_write(site.context, "two");
    EXPECT_EQ(platform::read_file(trace), "two\r\n");
}

}  // namespace
}  // namespace zodovez::webshop
