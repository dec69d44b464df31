/*
 * Runs the whole import against an office that each test builds afresh with ImportSite: it sets
 * the supplier's settings, writes a price file, transfers it and reads the result back from
 * DATA003. What the program tells the user is checked through the recorded warnings and captions,
 * and in part through the log. The later tests disturb the transfer, with locked or renamed
 * records, a second writing process, or an error thrown from the progress callback. Settings and
 * hooks have to be in place before the transfer that they are meant to affect.
 */
#include <gmock/gmock.h>

#include <future>

#include "base/text.h"
#include "platform/file_system.h"
#include "sample/datanorm.h"
#include "sample/office.h"
#include "support/import_site.h"
#include "support/programs.h"

namespace zodovez::datanorm {
namespace {

using test::article_line;
using test::ImportSite;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The closing message arrives in the same list as the warnings. A run that leaves nothing out
// therefore expects it alone, and a run with left-out articles expects it first.
constexpr std::string_view completed = "Der Datenimport ist nun abgeschlossen! Weiter mit 'OK'...";

using Contents = std::vector<std::pair<std::string_view, std::string_view>>;

// Compares the raw field contents after trimming, so padding and alignment do not count here.
// Tests that care about them compare text() instead.
void expect_fields(const Record& article, const Contents& expected) {
    for (const auto& [field, content] : expected) {
        EXPECT_EQ(trim(article.raw(field)), content) << field;
    }
}

// Sets what happens to an article whose number the office already has. It has to be called before
// the transfer.
void treat_known(ImportSite& site, Treatment treatment) {
    site.import->change_settings([=](SupplierSettings& all) { all.ausimport = treatment; });
}

// Switches the filling up of numbers on and sets their length. A length outside the permitted
// range is accepted here and refused later by the transfer.
void fill_up_to(ImportSite& site, int stellen) {
    site.import->change_settings([=](SupplierSettings& settings) {
        settings.aufstock = true;
        settings.stellen = stellen;
    });
}

// Without the switches the number is just trimmed. With them the code goes in front when vor is 1
// and behind otherwise, and zeros then fill the length: XY and 4711 make six characters, so two
// zeros follow. A number that is too long is cut at its end.
TEST(Transfer, NumbersTakeTheSuppliersCodeAndThenTheirLength) {
    const struct {
        SupplierSettings settings;
        std::string_view given, expected;
    } cases[] = {
        {{.stellen = 8, .praefix = "XY"}, " 4711 ", "4711"},
        {{.aufstock = true, .stellen = 8, .kuerzel = true, .vor = 1, .praefix = "XY"},
         "4711",
         "XY471100"},
        {{.aufstock = true, .stellen = 8, .kuerzel = true, .praefix = "XY"}, "4711", "4711XY00"},
        {{.aufstock = true, .stellen = 6}, "123456789", "123456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dn_artnr(c.given, c.settings), c.expected);
    }
}

TEST(Transfer, FillsEveryFieldOfANewArticle) {
    ImportSite site;
    site.import->change_settings([](SupplierSettings& all) { all.lagerort = "Halle 2"; });
    // The group file is in DEM while the article file below uses the default EUR. The prices
    // expected further down follow the article file.
    const Path groups = site.file_of({"S;HEI;;Heizung;", "R;R1;1;3000;;"}, "DEM");
    ASSERT_TRUE(site.import->read_product_groups(groups) &&
                site.import->read_discount_groups(groups));
    // The texts are in the DOS code page, where \x81 is ü and \xE1 is ß, and must arrive in
    // Windows-1252. The T record follows the article that refers to it by TX. The second article
    // has a price of zero, an unknown unit and hardly any other content.
    ASSERT_EQ(site.transfer(
                  {"A;N;4711; T\x81r;wei\xE1;PCE;1;100;10000;R1;HEI;G;MC;;ALT;;;;EAN;;5;17;1;TX;",
                   "T;N;TX;1;1;Lang;", "A;N;4712;;;XYZ;1;1;0;;;;;;;;;;;;0;"}),
              Outcome::done);
    EXPECT_THAT(site.ui.warnings, ElementsAre(completed));
    // The order of the captions is the order of the phases. Another test hooks into the last one
    // to change a record just before the writing.
    EXPECT_THAT(
        site.dialogs.captions,
        ElementsAre("Lese Daten! Bitte warten...", "Konvertiere Daten! Bitte warten...",
                    "Bearbeite Datenbestand! Bitte warten...",
                    "Prüfe Datenbestand! Bitte warten..."_1252, "Schreibe Daten! Bitte warten..."));

    const Table data003 = site.data003();
    const Record article = data003.read(1);
    // The list price of 10000 cents is 100.00. Discount group R1 takes 30.00 percent, which gives
    // 70.00 for EKNETTO, and 3 percent more give 72.10 for KALKUPREIS. STAFFEL1 is the markup from
    // 72.10 to 100.00, or 38.70 percent. Tax of 16 percent makes 116.00 of 100.00. The CA fields
    // hold the amount in the other currency, at 1.95583 marks to the euro: 70.00 becomes 136,91.
    expect_fields(article, {{"ARTNR", "4711"},
                            {"ARTGRUPPE", "Heizung"},
                            {"ARTZEILE2", "Tür"_1252},
                            {"ARTZEILE3", "TÜR"_1252},
                            {"EINHEIT", "Stück"_1252},
                            {"BERECH", "1"},
                            {"AUFSCH", "%"},
                            {"SATZSPERRE", "F"},
                            {"LIEFERNR", "70001"},
                            {"LIEFERNAME", site.import->lie()->firma},
                            {"LAGERORT", "Halle 2"},
                            {"LAGERARTIK", "F"},
                            {"LAGERBEST", "T"},
                            {"MWSTSATZ", "16,0 %"},
                            {"EURO", "T"},
                            {"WAEHRUNG", "EUR"},
                            {"EKNETTO", "70.00"},
                            {"KALKUPREIS", "72.10"},
                            {"VKNETTO5", "80.00"},
                            {"VKBRUTTO1", "116.00"},
                            {"VKBRUTTO5", "92.80"},
                            {"STAFFEL1", "38.70"},
                            {"CNEKNETTO", "70,00"},
                            {"CAEKNETTO", "136,91"},
                            {"CNVKBRUTT2", "110,20"},
                            {"CAVKBRUTT2", "215,53"},
                            {"CAVKNETTO1", "195,58"},
                            {"EINMALID", ""}});
    // These fields hold text, not numbers: the amount is right-aligned in a part of the field and
    // blanks fill the rest. The width of that part differs, 17 for this field and 18 for BESTAND2.
    EXPECT_EQ(article.text("CNVKNETTO2"), pad_right(pad_left("95,00", 17), 30));
    EXPECT_EQ(article.text("BESTAND2"), pad_right(pad_left("0,00", 18), 30));
    EXPECT_EQ(article.text("ARTZEILE1"), "Lang\r\nweiß"_1252);
    const std::string heading(
        "Dieser Artikel wurde am: 14.03.2024 über die Datanormschnittstelle eingelesen!\r\n"
        "Zusatzinformationen die nicht im Artikelstamm abgelegt sind:\r\n\r\n"_1252);
    EXPECT_EQ(article.text("ARTNOTIZEN"),
              concat(heading,
                     "   Mengeneinheit: Stück\r\n   Preiseinheit: 100\r\n   Matchcode: MC\r\n"
                     "   Alternativ-Artikelnummer: ALT\r\n   EAN-Nummer: EAN\r\n"
                     "   Mindestverpackungsmenge: 5\r\n   Katalogseite: 17\r\n"_1252));
    // Details that the file leaves empty get no line in the note. The unit and the price unit are
    // named regardless, and the unknown unit XYZ leaves its line blank.
    EXPECT_EQ(data003.read(2).text("ARTNOTIZEN"),
              heading + "   Mengeneinheit: \r\n   Preiseinheit: 1\r\n");
    // With a price of zero there is no base for a percentage, so the markup has to come out as 0.
    EXPECT_EQ(data003.read(2).number("STAFFEL1"), 0);
    EXPECT_THAT(data003.check_indexes(), IsEmpty());

    // The working table stays behind after a transfer, with the same structure as the article
    // table and one record for each of the two articles.
    const Table impart = Table::open(site / "DATEN\\IMPART.DBF", Access::read_only);
    EXPECT_TRUE(impart.structure() == data003.structure());
    EXPECT_EQ(impart.record_count(), 2U);
}

// Covers the switches for short texts and notes, and markups at the limits of their fields.
TEST(Transfer, ShortTextsNoNoteAndMarkupsBeyondReason) {
    ImportSite site;
    site.import->change_settings([](SupplierSettings& settings) {
        settings.kurztext = 1;
        settings.notizen = false;
        auto& rules = settings.blocks[list_block].rules;
        // The list price is 1000.00, so taking off 999.99 leaves 0.01 for KALKUPREIS. The markup
        // to 1000.00 would be 9999900 percent, which is stored as 0.00. The emptied rule gives a
        // price of zero, hence a markup of -100.00.
        rules[2] = {"Nettopreis", std::string(subtraktion), 999.99, "Betrag"};
        rules[4] = {};
    });
    ASSERT_EQ(site.transfer({"A;N;1;K1;K2;PCE;1;1;100000;" + std::string(13, ';') + "2;"}),
              Outcome::done);
    const Table data003 = site.data003();
    expect_fields(data003.read(1),
                  {{"KALKUPREIS", "0.01"}, {"STAFFEL1", "0.00"}, {"STAFFEL2", "-100.00"}});
    EXPECT_EQ(data003.read(1).text("ARTZEILE1"), "K1\r\nK2");
    EXPECT_EQ(data003.read(1).text("ARTNOTIZEN"), "");
}

// The price is 100.01 throughout. From DEM at a rate of 2 it becomes 50.005, rounded to 50.01, and
// the other currency is worked out from that rounded price, hence 100,02. A file without a
// currency is converted as DEM is: 100.01 / 2.5 gives 40.00. The currency is recognised in small
// letters and with a blank in front. Without a usable rate the CA fields stay empty, and that is
// no reason to refuse as long as nothing has to be converted.
TEST(Transfer, ConvertsByTheCurrencyOfTheArticleFile) {
    const struct {
        std::string_view file, settings;
        Contents expected;
    } cases[] = {
        {"DEM",
         "arteuro=.T.\r\neurokurs=2",
         {{"VKNETTO1", "50.01"}, {"CAVKNETTO1", "100,02"}, {"WAEHRUNG", "EUR"}}},
        {"", "eurokurs=2.5", {{"VKNETTO1", "40.00"}, {"EURO", "T"}}},
        {" eur",
         "arteuro=.f.\r\neurokurs=2\r\nnatwaehrung=DM",
         {{"VKNETTO1", "200.02"}, {"CAVKNETTO1", "100,01"}, {"WAEHRUNG", "DM"}, {"EURO", "F"}}},
        {"DEM", "arteuro=.F.\r\neurokurs=0", {{"CNVKNETTO1", "100,01"}, {"CAVKNETTO1", ""}}},
        {"EUR", "", {{"CNVKBRUTT1", "116,01"}, {"CAVKBRUTT1", ""}, {"CAEKNETTO", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ImportSite site;
        // The settings are written after the program has started and still have to take effect
        // without a restart.
        site.set_office_settings(c.settings);
        ASSERT_TRUE(site.import->read_articles(site.file_of({article_line("1", "10001")}, c.file)));
        // The group file is read last and is in a different currency from the article file, so a
        // transfer that followed the file read most recently would give wrong prices.
        ASSERT_TRUE(site.import->read_product_groups(
            site.file_of({"S;A;;a;"}, c.file == "DEM" ? "EUR" : "DEM")));
        ASSERT_EQ(site.import->transfer(), Outcome::done);
        expect_fields(site.data003().read(1), c.expected);
    }
}

// The lengths 0 and 14 lie just outside or beyond the limits of 4 and 13. The third case has a
// permitted length and fails on the rate alone, because a DEM file needs converting and the rate
// is 0.
TEST(Transfer, RefusesBeforeItChangesAnything) {
    const struct {
        int stellen;
        std::string_view currency, message;
    } cases[] = {
        {0, "EUR", "zwischen 4 und 13"}, {14, "EUR", "zwischen 4 und 13"}, {4, "DEM", "Eurokurs"}};
    for (const auto& c : cases) {
        ImportSite site;
        site.set_office_settings("eurokurs=0");
        fill_up_to(site, c.stellen);
        EXPECT_EQ(site.transfer({article_line("1", "100")}, c.currency), Outcome::refused);
        EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr(c.message)));
        EXPECT_THAT(site.price_list(), IsEmpty());
        // A refusal has to come before the working table is created, not merely before the first
        // article is written.
        EXPECT_THAT(platform::list_files(site / "DATEN", "IMPART.*"), IsEmpty());
    }
}

TEST(Transfer, EndsWhenTheArticleTableIsInUse) {
    ImportSite site;
    // The table stays open exclusively until the end of the test, so the transfer cannot open it.
    const Table held = Table::open(site / "DATEN\\DATA003.DBF", Access::exclusive);
    EXPECT_EQ(site.transfer({article_line("1", "100")}), Outcome::table_in_use);
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("Die Zodovez Datenbank konnte nicht")));
}

// When only new articles are wanted, that setting outweighs overwriting. With prices_only the
// article keeps its own tax rate and the gross price follows it: 100.00 net becomes 107,00 at 7
// percent and 100,00 at 0 percent. An article without a rate gets the 16 percent of the import.
// Overwriting replaces the rate too, hence 116,00.
TEST(KnownArticle, ChangesOnlyWhatTheTreatmentNames) {
    const struct {
        Treatment treatment;
        bool only_new;
        std::string_view own_tax;
        bool takes_prices, takes_all;
        std::string_view gross;
    } cases[] = {
        {Treatment::leave, false, "7,0 %", false, false, ""},
        {Treatment::overwrite, true, "7,0 %", false, false, ""},
        {Treatment::prices_only, false, "7,0 %", true, false, "107,00"},
        {Treatment::prices_only, false, "0,0 %", true, false, "100,00"},
        {Treatment::prices_only, false, "", true, false, "116,00"},
        {Treatment::overwrite, false, "7,0 %", true, true, "116,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        ImportSite site;
        site.import->change_settings([&](SupplierSettings& settings) {
            settings.ausimport = c.treatment;
            settings.neuimport = c.only_new;
        });
        const Table data003 = site.data003();
        // The stored number is in capitals and the imported one in small letters, so the cases
        // also show that the search ignores case.
        Record before = data003.read(site.add_article("AB12", c.own_tax));
        // The memo texts are loaded before the transfer runs, so that the comparison below has the
        // old ones.
        before.load_memos();
        ASSERT_EQ(site.transfer({article_line("ab12", "10000")}), Outcome::done);

        ASSERT_EQ(data003.record_count(), 1U);
        const Record after = data003.read(1);
        const Table impart = Table::open(site / "DATEN\\IMPART.DBF", Access::read_only);
        int price_count = 0;
        // Each field must equal either the working table or the article as it was. Gross prices
        // that were taken over are left out, because the article's own tax rate can make them
        // differ from the working table. Two of them are checked against c.gross below.
        for (const Field& field : data003.structure().fields()) {
            const bool price = is_price_field(field.name);
            const bool taken = price ? c.takes_prices : c.takes_all && field.name != "EINMALID";
            price_count += price ? 1 : 0;
            if (!taken || !contains(field.name, "BRUTT")) {
                EXPECT_EQ(after.value(field), (taken ? impart.read(1) : before).value(field.name))
                    << field.name;
            }
        }
        // The number guards the loop above: if is_price_field changed its answer for a field, the
        // comparison alone could still pass.
        EXPECT_EQ(price_count, 44);
        // Even an overwritten article keeps its own EINMALID, although the imported record brings
        // an empty one.
        EXPECT_NE(after.trimmed("EINMALID"), "");
        if (c.takes_prices) {
            expect_fields(after,
                          {{"CNVKBRUTT1", c.gross}, {"VKBRUTTO1", replace_all(c.gross, ",", ".")}});
        }
        EXPECT_THAT(data003.check_indexes(), IsEmpty());
    }
}

// The number 471 must not be taken for 4711, and both of its lines become new articles. Ab and aB
// both reach AB, which comes before ab in the index although it was stored later, and the last
// price, 6,00, stays. An empty number matches nothing and is appended.
TEST(KnownArticle, IsTheFirstInIndexOrderWithTheWholeNumber) {
    ImportSite site;
    treat_known(site, Treatment::prices_only);
    for (const char* number : {"4711", "ab", "AB", ""}) {
        site.add_article(number);
    }
    // A deleted record must not count as known, so GONE is appended again at the end.
    site.data003().remove(site.add_article("GONE"));
    site.transfer({article_line("471", "200"), article_line("471", "300"), article_line("", "400"),
                   article_line("Ab", "500"), article_line("aB", "600"),
                   article_line("GONE", "700")});
    EXPECT_THAT(site.price_list(), ElementsAre("4711=1,00", "ab=1,00", "AB=6,00", "=1,00",
                                               "471=2,00", "471=3,00", "=4,00", "GONE=7,00"));
    EXPECT_THAT(site.ui.warnings, ElementsAre(completed));
}

// An article with an unusable price is left out while the others are stored, and the transfer
// still ends as done.
TEST(LeftOutArticles, WrongPricesAreNeverStoredAndAllAreLogged) {
    ImportSite site;
    site.import->change_settings([](SupplierSettings& settings) {
        // The factor makes large list prices overflow. GROSS has 10000.00, which becomes
        // 900000000.00 before tax and 1044000000.00 with it, so the tax adds the digit that is too
        // many. NET is too large even before tax.
        settings.blocks[list_block].rules[7] = {"Listenpreis", std::string(multiplikation), 90000,
                                                "Faktor"};
    });
    std::vector<std::string> lines = {article_line("NET", "9999999"),
                                      article_line("GROSS", "1000000"), article_line("GOOD", "100"),
                                      article_line("PADDED", " 100  ")};
    for (const char* number : {"B1", "B2", "B3", "B4", "B5", "B6"}) {
        // The middle character is the letter O, not a zero, so the price is not a number. Blanks
        // around a price, as in PADDED, do no harm.
        lines.push_back(article_line(number, "1O0"));
    }
    ASSERT_EQ(site.transfer(lines), Outcome::done);
    EXPECT_THAT(site.price_list(), ElementsAre("GOOD=1,00", "PADDED=1,00"));
    // Six unreadable prices and two that are too large make 8. The message breaks off after the
    // fifth number, while the log has to name all of them.
    EXPECT_THAT(site.ui.warnings,
                ElementsAre(completed, AllOf(HasSubstr("8 Artikel wurden nicht"),
                                             HasSubstr("B5, ..."), HasSubstr("NET, GROSS"))));
    EXPECT_THAT(site.logged(), AllOf(HasSubstr("14.03.2024/10:30 V.3.0/Nr.:2004"),
                                     HasSubstr("B1, B2, B3, B4, B5, B6"), HasSubstr("NET, GROSS")));
}

// Different given numbers can become the same stored number: 4711 and 47110 both fill up to
// 471100, and 4711-A and 4711-B are both cut to 4711. In the last case nothing is filled up, and
// the numbers coincide after 15 characters. Neither line may then touch the known article, and
// both are reported as they were given.
TEST(LeftOutArticles, NumbersThatFallTogetherUpdateNoKnownArticle) {
    const struct {
        int stellen;
        std::string_view known, first, second;
    } cases[] = {{6, "471100", "4711", "47110"},
                 {4, "4711", "4711-A", "4711-B"},
                 {0, "123456789012345", "123456789012345A", "123456789012345B"}};
    for (const auto& c : cases) {
        ImportSite site;
        treat_known(site, Treatment::overwrite);
        // Zero stands for no filling up at all. Passing it on to fill_up_to would make the
        // transfer refuse.
        if (c.stellen != 0) {
            fill_up_to(site, c.stellen);
        }
        site.add_article(c.known);
        site.transfer({article_line(c.first, "200"), article_line(c.second, "300")});
        EXPECT_THAT(site.price_list(), ElementsAre(concat(c.known, "=1,00")));
        EXPECT_THAT(site.ui.warnings,
                    ElementsAre(completed, HasSubstr(concat(c.first, ", ", c.second))));
    }
}

TEST(LeftOutArticles, RecordsThatOthersHoldOrRenameAreReported) {
    ImportSite site;
    treat_known(site, Treatment::prices_only);
    Table other = site.data003();
    // The lock lasts as long as this object, so it has to outlive the transfer.
    const auto held = other.lock(site.add_article("HELD"));
    const RecordNumber renamed = site.add_article("OLD");
    site.add_article("FREE");
    // The rename happens when the writing phase is announced, after the earlier phases have run.
    // The transfer must therefore check the number again before it writes, or NEW would get the
    // price meant for OLD.
    site.dialogs.on_progress = [&](std::string_view caption) {
        if (caption.starts_with("Schreibe")) {
            other.update(renamed, [](Record& article) { article.set_text("ARTNR", "NEW"); });
        }
    };
    site.transfer(
        {article_line("HELD", "200"), article_line("OLD", "300"), article_line("FREE", "400")});
    EXPECT_THAT(site.price_list(), ElementsAre("HELD=1,00", "NEW=1,00", "FREE=4,00"));
    EXPECT_THAT(site.ui.warnings, ElementsAre(completed, AllOf(HasSubstr("gesperrt: HELD"),
                                                               HasSubstr("umbenannt: OLD"))));
}

// The first transfer gives up while the lock stays in place and stores nothing.
TEST(LeftOutArticles, NewOnesWaitForALockedTableButNotForEver) {
    ImportSite site;
    Table other = site.data003();
    auto lock = other.lock_table();
    site.transfer({article_line("1", "100")});
    EXPECT_THAT(site.ui.warnings, ElementsAre(completed, HasSubstr("gesperrt: 1")));

    // Now the lock goes away during a wait, so the second transfer succeeds. It uses the list that
    // is still loaded, without reading the file again.
    site.clock.after_sleep = [&] { lock.reset(); };
    site.import->transfer();
    EXPECT_THAT(site.price_list(), ElementsAre("1=1,00"));
}

// The import runs in a real second process while this one appends to the same table and changes a
// record in it. Both sides have to respect each other's locks, or records and index entries would
// be lost.
TEST(Transfer, KeepsEveryTagRightWhileAnotherProcessWrites) {
    constexpr std::size_t listed = 3000;
    ImportSite site;
    sample::write_datanorm_files(site.context.folder, {.articles = listed});
    Table table = site.data003();
    const RecordNumber busy = site.add_article("BUSY");

    // The command is built in the capture, on this thread and before the task starts. That also
    // ends the program inside the site, so site.import is not used afterwards.
    auto import = std::async(std::launch::async, [command = site.unattended_import()] {
        return test::run(command).exit_code;
    });
    std::size_t added = 0;
    while (import.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        // An append can fail while the other process holds the table, so only successful ones are
        // counted.
        added += table.append(sample::invented_record(table, added + 1)) ? 1 : 0;
        table.update(busy, [&](Record& article) {
            article.set_number("VKNETTO1", static_cast<double>(added));
        });
    }
    ASSERT_EQ(import.get(), 0);
    EXPECT_GT(added, 0U);
    // The 1 is the article BUSY, which is updated but not appended again.
    EXPECT_EQ(table.record_count(), 1 + added + listed);
    EXPECT_THAT(table.check_indexes(), IsEmpty());
    for (std::size_t ordinal = 0; ordinal < listed; ++ordinal) {
        const auto expected = sample::listed_article(ordinal);
        // Looking the article up through the first tag shows that the index leads to the right
        // record, which a count alone would not.
        const auto article = table.find(table.tags().front(), expected.number);
        ASSERT_TRUE(article) << expected.number;
        EXPECT_EQ(article->trimmed("ARTZEILE2"), expected.name);
        EXPECT_EQ(article->number("VKNETTO1"), static_cast<double>(expected.cents) / 100);
    }
}

// Throws from the progress callback as soon as an article has been stored, which breaks the
// transfer off in the middle. It relies on a table that is empty at the start, and on_percent has
// to be cleared before the next transfer, which would otherwise fail as well.
void fail_after_first_articles(ImportSite& site) {
    site.dialogs.on_percent = [&](int /*percent*/) {
        if (site.data003().record_count() != 0) {
            throw Error(ErrorNumber::disk_full, "Der Datentraeger ist voll");
        }
    };
}

// Compares an interrupted and repeated transfer with one that ran through. A repetition that
// simply started over would append the article without a number twice, or take the articles of its
// own first attempt for known ones.
TEST(Transfer, TakenUpAfterAFailureDoublesAndLosesNothing) {
    // The first number comes again, and one is empty; the failure falls between their records.
    std::vector<std::string> lines = {article_line("TWICE", "100"), article_line("", "200")};
    for (int number = 0; number < 1200; ++number) {
        lines.push_back(article_line(std::to_string(number), "300"));
    }
    lines.push_back(article_line("TWICE", "400"));
    for (const Treatment treatment : {Treatment::leave, Treatment::overwrite}) {
        ImportSite undisturbed;
        treat_known(undisturbed, treatment);
        undisturbed.transfer(lines);

        ImportSite site;
        treat_known(site, treatment);
        fail_after_first_articles(site);
        ASSERT_EQ(site.transfer(lines), Outcome::failed);
        EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("Der Datentraeger ist voll")));
        site.dialogs.on_percent = nullptr;
        // The same list is transferred again without being read anew, and it has to go on from
        // where the failure left it.
        ASSERT_EQ(site.import->transfer(), Outcome::done);
        EXPECT_EQ(site.price_list(), undisturbed.price_list());
    }
}

// After a failure a different file is transferred. Its article without a number has to be
// appended, not mistaken for the one that the failed list had already stored, so both prices are
// found, at the two ends of the list.
TEST(Transfer, OfAnotherListDoesNotTakeUpAFailedOne) {
    std::vector<std::string> lines = {article_line("", "200")};
    for (int number = 0; number < 1200; ++number) {
        lines.push_back(article_line(std::to_string(number), "300"));
    }
    ImportSite site;
    treat_known(site, Treatment::prices_only);
    fail_after_first_articles(site);
    ASSERT_EQ(site.transfer(lines), Outcome::failed);
    site.dialogs.on_percent = nullptr;

    ASSERT_EQ(site.transfer({article_line("", "900")}), Outcome::done);
    EXPECT_EQ(site.price_list().front(), "=2,00");
    EXPECT_EQ(site.price_list().back(), "=9,00");
}

}  // namespace
}  // namespace zodovez::datanorm
