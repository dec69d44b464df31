/*
 * Checks how the text of an order mail becomes an order record: single values found by line and
 * markers, fields filled by rules, the town split into its parts, and article lines turned into
 * the entries of an order. Most tests run a table of inputs through one function and compare the
 * result or, where it fails, the warning shown. The fixture's helpers count and empty the list of
 * warnings, so one case cannot hide or spoil another. The address test needs no site and stands
 * outside the fixture.
 */
#include "webshop/extraction/extraction.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "sample/shop.h"
#include "support/site.h"
#include "webshop/extraction/article_blocks.h"
#include "webshop/extraction/clean_up.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Gives the tests a site whose screen collects warnings and a shop built on it, with helpers that
// join result and warning into one value to compare.
class Extraction : public testing::Test {
protected:
    /// What a procedure gave, or else the warning that it showed.
    std::string outcome(const std::optional<std::string>& result) {
        // A result must come without a warning and a failure with exactly one. The exchange runs
        // even if there is a result, because value_or() evaluates its argument first, so the next
        // call starts with an empty list.
        EXPECT_EQ(site.ui.warnings.size(), result ? 0U : 1U);
        return result.value_or(join(std::exchange(site.ui.warnings, {}), ""));
    }

    // Gives nothing if a rule rejects the mail. The default method and the one in slot 3 are set
    // here, so the payment tests can meet a known name, Vorkasse, or fall back to Rechnung.
    std::optional<Record> extract(std::vector<FieldRule> fields, std::string_view text) {
        shop.settings.dzahlweise = "Rechnung";
        shop.settings.payments[3].dzahlweise = "Vorkasse";
        const ExtractionRules rules{std::move(fields), {.zeilenerke = "Pos"}};
        return kern_bestellung(shop, rules, sample::order_structure(), text, "shop@x.example");
    }

    // Must stand before the shop, which is built on its context and has to be destroyed first.
    test::Site site;
    Shop shop{site.context};
};

TEST_F(Extraction, AValueIsFoundByLineAndMarkers) {
    constexpr std::string_view mail =
        "Firma:  Holz   und Stein\r\n\r\nFax: 1 Tel: 2 Tel: 3\r\nx Ort: A\r\nOrt: [B] C\r\n";
    const struct {
        ValuePlace place;
        std::string_view expected;
    } cases[] = {
        {{.zeile = 1}, "Firma: Holz und Stein"},
        {{.zeile = 2, .zeilenan = "Ort:"}, ""},
        {{.zeile = 5, .markers = {"[  ", "]  "}}, "B"},
        {{.zeilenan = "Ort:  "}, "Ort: [B] C"},
        {{.zeilenan = "Tel:"}, "Tel: 2 "},
        {{.markers = {"]"}}, " C\r\n"},
        {{.zeile = 6},
         "[001] Die Zeile 6 überschreitet die verfügbaren Zeilen. Weiter mit 'OK'..."_1252},
        {{.zeilenan = "ort: "},
         "[002] Der Zeilenanfang: 'ort:' konnte nicht gefunden werden! Weiter mit 'OK'..."},
        {{.zeile = 1, .markers = {" Ort "}},
         "[003] Die Zeichenfolge 'Ort' konnte nicht gefunden werden! Weiter mit 'OK'..."},
        {{.zeile = 5, .markers = {"]", "["}},
         "[004] Die Zeichenfolge '[' konnte nicht gefunden werden! Weiter mit 'OK'..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(nimm_adrdaten(site.context, mail, c.place)), c.expected);
    }
}

TEST_F(Extraction, ARuleThatCannotFillItsFieldRejectsTheMail) {
    // The name of a field must match in case too. The false in the rule for NOTIZ does not help,
    // since there is no such field at all, whereas it does help LOGINFO below. PREISSTAFF refuses
    // 12 but takes 3 in the next test.
    const std::pair<FieldRule, std::string> cases[] = {
        {{""}, "[Undefiniertes Feld] "},
        {{"name"}, "[Undefiniertes Feld: 'name']"},
        {{"NOTIZ", false}, "[Undefiniertes Feld: 'NOTIZ']"},
        {{"LOGINFO"}, "[005] Das Feld 'LOGINFO'"},
        {{"NETTORECH"}, "[005] Das Feld 'NETTORECH'"},
        {{"PREISSTAFF"}, "[006] Der Wert '12'"},
    };
    for (const auto& [rule, warning] : cases) {
        EXPECT_FALSE(extract({rule}, "12"));
        EXPECT_THAT(std::exchange(site.ui.warnings, {}), ElementsAre(StartsWith(warning)));
    }
    EXPECT_TRUE(extract({{"LOGINFO", false}}, "12"));
}

TEST_F(Extraction, ValuesEndUpInTheirFieldsAndForms) {
    const auto line = [](const char* field, int number) {
        return FieldRule{field, true, {number}};
    };
    const auto order = extract(
        {line("NAME", 2), line("NAME", 1), line("NUMMER4", 2), line("NUMMER1", 3),
         line("PREISSTAFF", 3), line("VKOSTEN", 4), line("SUMVERSAND", 4), line("ZAHLWEISE", 5)},
        "\r\n\r\n<DIV>A &amp; B</DIV>\r\nE-Mail: Anna (a@b.de)\r\n3\r\n"
        "12.50 EUR\r\nvorkasse ");
    ASSERT_TRUE(order);
    const Replacement fields[] = {{"STATUS", ""},
                                  {"NAME", "A & B"},
                                  {"EMAIL", "a@b.de"},
                                  {"NUMMER4", "a@b.de"},
                                  {"TELEFON", "3"},
                                  {"STAFFEL", "3"},
                                  {"VKOSTEN", "12.50"},
                                  {"ZAHLART", "vorkasse"},
                                  {"SERVERMAIL", "shop@x.example"},
                                  {"LOGINFO", "Es wurden keine Fehler erkannt..."}};
    for (const auto& [field, value] : fields) {
        EXPECT_EQ(order->trimmed(field), value) << field;
    }
    // The same line gives the text 12.50 in VKOSTEN and a number here; the currency is dropped in
    // both.
    EXPECT_EQ(order->number("SUMVERSAND"), 12.5);
    EXPECT_THAT(site.ui.warnings, IsEmpty());
}

TEST_F(Extraction, AnAmountInANumberFieldKeepsItsThousands) {
    // The last separator is the decimal one, whichever sign it is, and an earlier one only groups
    // thousands. Read otherwise, 1.234,50 would become little more than 1.
    for (const std::string_view text : {"1.234,50 EUR", "1234,50", "1234.50 EUR", "1,234.50"}) {
        const auto order = extract({{"SUMVERSAND", true, {1}}}, text);
        ASSERT_TRUE(order) << text;
        EXPECT_DOUBLE_EQ(order->number("SUMVERSAND"), 1234.5) << text;
    }
    EXPECT_THAT(site.ui.warnings, IsEmpty());
}

// An unknown method does not reject the mail. The order takes the default, and the user sees the
// same text that is kept in LOGINFO.
TEST_F(Extraction, AnUnknownPaymentMethodGivesWayToTheDefault) {
    const auto order = extract({{"ZAHLWEISE", true, {1}}}, "Muscheln");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->trimmed("ZAHLART"), "Rechnung");
    EXPECT_THAT(order->text("LOGINFO"), HasSubstr("Zahlungsart: 'Muscheln' konnte nicht"));
    EXPECT_THAT(site.ui.warnings, ElementsAre(order->text("LOGINFO")));
}

TEST(OrderAddress, TownGivesUpPostcodeAndCountryButIsNotCutUp) {
    // A Town holds country, postcode and place. A country is split off by a hyphen or, if the
    // postcode is known, by a blank: CH Bern gives CH and Bern. The later cases guard real names
    // that look alike: BAD, La, St. and Neu- are no countries, a country already given is not
    // replaced, and two numbers in Paris 7 oder 8 leave the text whole.
    const std::pair<Town, Town> cases[] = {
        {{"", "", "12345 Berlin"}, {"", "12345", "Berlin"}},
        {{"", "", "Berlin 12345"}, {"", "12345", "Berlin"}},
        {{"", "", "D-12345 Berlin"}, {"D", "12345", "Berlin"}},
        {{"", "", "ch-8001 Bern"}, {"CH", "8001", "Bern"}},
        {{"", "", "aut-1010 WIEN"}, {"AUT", "1010", "WIEN"}},
        {{"", "8001", "CH Bern"}, {"CH", "8001", "Bern"}},
        {{"", "1010", "AUT Wien"}, {"AUT", "1010", "Wien"}},
        {{"", "1", "D-Bad Homburg"}, {"D", "1", "Bad Homburg"}},
        {{"", "", "61348 Bad Homburg"}, {"", "61348", "Bad Homburg"}},
        {{"", "61348", "BAD HOMBURG"}, {"", "61348", "BAD HOMBURG"}},
        {{"", "53757", "St. Augustin"}, {"", "53757", "St. Augustin"}},
        {{"", "1", "Neu-Ulm Ost"}, {"", "1", "Neu-Ulm Ost"}},
        {{"", "1", "La Paz"}, {"", "1", "La Paz"}},
        {{"A", "1", "CH Bern"}, {"A", "1", "CH Bern"}},
        {{"", "", "Paris 7 oder 8"}, {"", "", "Paris 7 oder 8"}},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(split_town(given), expected) << given.ort;
    }
}

TEST_F(Extraction, ArticleLinesBecomeEntriesThatNoValueCanBreak) {
    const ArticleRules rules{.zeilenerke = " Pos ",
                             .artnr = {"N=", "|"},
                             .menge = {"M=", "|"},
                             .preis = {"P=", "|"},
                             .artbe = {"T=", "|"}};
    // The signs that build an entry must not come from a value. So # becomes a hyphen, as do ~ and
    // ; in a number, price or quantity, while ; in a name becomes {1} and triple brackets become
    // hyphens. A tax rate counts at the end of the line, not with inklusive after it. Lines with a
    // quantity of 0 or one that is no number are left out, and pos in lower case starts no
    // article.
    const Replacement cases[] = {
        {"Pos N=4711| M=2| P=1.299,00 EUR| T=Kabel|", "artnr4711§Kabel#2~1.299,00;"_1252},
        {"Pos N=A#1| M=1| P=| T=Kabel; 2m #3|", "artnrA-1§Kabel{1} 2m -3#1;"_1252},
        {"Pos N=1| M=1| P=| T=| MwSt: 19,00~", "artnr1§#1(((19,00)));"_1252},
        {"Pos N=1| M=1| P=| T=| (7.5%)", "artnr1§#1(((7,5)));"_1252},
        {"Pos N=1| M=1| P=| T=| (19%) inklusive", "artnr1§#1;"_1252},
        {"Pos N=1;artnr2| M=1~0,01;| P=| T=(((0)))|", "artnr1-artnr2§-0-#1-0,01-;"_1252},
        {"Pos N=1| M=0| P=| T=|\r\nPos N=1| M=viele| P=| T=|\r\npos", ""},
        {"Pos N=1| P=| T=|",
         "[008] Die Zeichenfolge (vor der Artikelmenge) 'M=' konnte nicht gefunden werden! "
         "Weiter mit 'OK'..."},
        {"Pos M=1| N=1",
         "[003] Die Zeichenfolge (nach der Artikelnummer) '|' konnte nicht gefunden werden! "
         "Weiter mit 'OK'..."},
    };
    for (const auto& [mail, expected] : cases) {
        // The line break ends the last line of each mail, which the cases leave open.
        EXPECT_EQ(outcome(nimm_artikeldaten(site.context, concat(mail, crlf), rules)), expected);
    }
}

// With a line mark, each matching line from positionab on gives an entry; without one, only a
// single line is read. A missing article number becomes 000000. A mark that matches nothing gives
// an empty result without a warning, but a quantity without markers or a start beyond the last
// line is an error.
TEST_F(Extraction, TheArticleSettingsChooseTheLines) {
    const auto articles = [&](const ArticleRules& rules) {
        return outcome(nimm_artikeldaten(site.context, "Pos M=1\r\nPos M=2\r\nPos M=3\r\n", rules));
    };
    EXPECT_EQ(articles({.positionab = 2, .zeilenerke = "Pos", .menge = {"M="}}),
              "artnr000000#2;artnr000000#3;");
    EXPECT_EQ(articles({.menge = {"M="}}), "artnr000000#1;");
    EXPECT_EQ(articles({.zeilenerke = "Artikel"}), "");
    EXPECT_THAT(articles({.zeilenerke = "Pos"}), StartsWith("[010]"));
    EXPECT_THAT(articles({.positionab = 4}), StartsWith("[001][Setup Artikeldaten] Die Zeile 4 "));
}

TEST_F(Extraction, LabelledBlocksBecomeUniformLines) {
    // A block without a quantity is dropped, as number 2 in the first mail, while other missing
    // values stay empty. Without numbers in the labels, a repeated Artnr begins the next block.
    // Without a number label, A_100 is taken from the front of the name, but Mutter is not.
    const Replacement cases[] = {
        {"\r\nArtikelnummer1: 4711\r\nArtikel1: Schraube\r\nmenge1 : 2\r\nPreis1: 1,50\r\n"
         "Artikelnummer2: ohne Menge\r\nArtikelnummer3: 9\r\nMenge3: 1\r\n",
         "Artikelnummer: 4711~Artikel: Schraube~Menge: 2~Einzelpreis: 1,50~\r\n"
         "Artikelnummer: 9~Artikel: ~Menge: 1~Einzelpreis: ~\r\n"},
        {"\r\nArtnr: 1\r\nAnzahl: 5\r\nArtnr: 2\r\nAnzahl: 6\r\n",
         "Artikelnummer: 1~Artikel: ~Menge: 5~Einzelpreis: ~\r\n"
         "Artikelnummer: 2~Artikel: ~Menge: 6~Einzelpreis: ~\r\n"},
        {"\r\nArtikel1: A_100 Schraube\r\nMenge1: 1\r\nMwSt.1: 3,19 EUR (19%)\r\n"
         "Artikel2: Mutter M5\r\nMenge2: 1\r\nMwSt.2: EUR 0,70 (7%)\r\n",
         "Artikelnummer: A_100~Artikel: Schraube~Menge: 1~Einzelpreis: ~MwSt: 19,00~\r\n"
         "Artikelnummer: ~Artikel: Mutter M5~Menge: 1~Einzelpreis: ~MwSt: 7%~\r\n"},
    };
    for (const auto& [mail, lines] : cases) {
        // The uniform lines are added at the end of the mail, so only the end is compared.
        EXPECT_THAT(add_webartikel(site.context, mail), EndsWith(concat("\r\n\r\n\r\n", lines)));
    }
    // Menge 1 and menge01 do not form a block with Artnr. No uniform lines are added then, and the
    // labels are only marked and put in capitals.
    EXPECT_EQ(add_webartikel(site.context, "\r\nArtnr: 1\r\nMenge 1: 2\r\nmenge01: 3"),
              "\r\n#ARTNR: 1\r\n#MENGE 1: 2\r\n#MENGE01: 3\r\n");
    EXPECT_EQ(add_webartikel(site.context, "Artikelbezogene Daten:\r\nMenge  : 2"),
              "Daten:\r\nMenge: 2");
}

}  // namespace
}  // namespace zodovez::webshop
