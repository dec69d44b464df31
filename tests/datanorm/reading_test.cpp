/*
 * Feeds small made-up files to the import and checks what arrives in its tables, from the
 * splitting of lines up to the transferred articles. Most tests let the site wrap their lines in a
 * V and an E line; those about these two lines write the bytes themselves. Reading fills the work
 * tables, WorkArticle makes texts and prices from their records, and transfer carries the articles
 * to the office's table. Messages and questions are recorded by the site's user interface, which
 * also gives the prepared answers.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>
#include <random>

#include "base/decimal.h"
#include "base/text.h"
#include "datanorm/reading/article_texts.h"
#include "datanorm/reading/lines.h"
#include "platform/file_system.h"
#include "support/import_site.h"

namespace zodovez::datanorm {
namespace {

using test::article_line;
using test::ImportSite;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::string_view not_datanorm = "Datei entspricht nicht dem Datanorm-Format 5.0";
constexpr std::string_view no_control_record = "Es fehlt ein entsprechender Kontrollsatz!";

// Writes the bytes as they are, whereas file_of would add a valid first line and a matching count
// and so hide the cases about them.
bool read_bytes(ImportSite& site, std::string_view bytes) {
    platform::write_file(site / "BYTES.001", bytes);
    return site.import->read_articles(site / "BYTES.001");
}

// Text behind the last separator does not count, so "c" needs its own semicolon. Two separators in
// a row enclose an empty token, which makes "b" the third one.
TEST(Lines, OnlyWhatASeparatorEndsIsAToken) {
    EXPECT_EQ(token("a;b;c", ";", 3), "");
    EXPECT_EQ(token("a;b;c;", ";", 3), "c");
    EXPECT_EQ(token("a\r\n\r\nb\r\n", crlf, 3), "b");
    EXPECT_EQ(numtoken("a;b;c;", ";"), 4U);
}

TEST(Lines, EndsAreFoundWhereverTheBlocksOfTheFileDivide) {
    const test::TemporaryFolder folder;
    // The first line end sits at offset length, so over the eight rounds the 256 KB mark falls
    // before, inside and after it. With 256 * 1024 - 1 it parts the CR from its LF.
    for (std::size_t length = 256 * 1024 - 6; length < 256 * 1024 + 2; ++length) {
        // A CR or an LF alone ends no line: both stay inside the overlong line, which is cut to
        // the reader's four characters. The text after the last CRLF is not returned.
        const std::string overlong = "abc\r" + std::string(length - 5, 'x') + "\n";
        platform::write_file(folder / "F", overlong + "\r\n\r\nend\r\nunfinished\r");
        LineReader reader(folder / "F", 4);
        EXPECT_EQ(reader.next(), "abc\r") << length;
        EXPECT_EQ(reader.next(), "") << length;
        EXPECT_EQ(reader.next(), "end") << length;
        EXPECT_EQ(reader.next(), std::nullopt) << length;
    }
}

// The E line must be the last one and have its own line end: without it, or with an empty line
// behind it, the file is refused. A first line padded to 511 characters fails the format check,
// one of 510 passes it and fails only for want of the E line.
TEST(FileCheck, RefusesWithItsMessageAndKeepsTheArticlesReadBefore) {
    const struct {
        std::string bytes;
        std::string_view message;
    } cases[] = {
        {"", not_datanorm},
        {std::string(2000, '\0'), not_datanorm},
        {"X;050;A;\r\nE;2;\r\n", not_datanorm},
        {"V;040;A;\r\nE;2;\r\n", not_datanorm},
        {"V;050;Z;\r\nE;2;\r\n", not_datanorm},
        {pad_right("V;050;A;", 511) + "\r\nE;2;\r\n", not_datanorm},
        {pad_right("V;050;A;", 510) + "\r\n", no_control_record},
        {"V;050;A;\r\nA;N;1;\r\nE;3;", no_control_record},
        {"V;050;A;\r\nE;2;\r\n\r\n", no_control_record},
    };
    ImportSite site;
    // This one article must outlast each refusal below, a missing file and a header the user
    // declines, so the count at the end is still 1.
    ASSERT_TRUE(site.import->read_articles(site.file_of({article_line("1", "100")})));
    for (const auto& c : cases) {
        site.ui.warnings.clear();
        EXPECT_FALSE(read_bytes(site, c.bytes)) << c.bytes;
        EXPECT_THAT(site.ui.warnings, ElementsAre(testing::EndsWith(std::string(c.message))));
    }
    EXPECT_FALSE(site.import->read_articles(site / "MISSING.001"));
    site.dialogs.confirms = false;
    EXPECT_FALSE(read_bytes(site, "V;050;A;\r\nE;2;\r\n"));
    EXPECT_EQ(site.import->articles()->count(), 1U);
}

// The count covers the V and E lines too: one article makes 3, and leading zeros do not matter. A
// differing or unreadable count leads to a question; the prepared answers refuse the first such
// file and accept the second, whose two articles are then in the table.
TEST(FileCheck, AWrongCountIsTheUsersDecision) {
    ImportSite site;
    EXPECT_TRUE(read_bytes(site, "V;050;A;\r\nA;N;1;\r\nE;0003;\r\n"));
    EXPECT_THAT(site.ui.questions, IsEmpty());
    site.ui.answers = {false, true};
    EXPECT_FALSE(read_bytes(site, "V;050;A;\r\nA;N;1;\r\nA;N;2;\r\nE;x;\r\n"));
    EXPECT_TRUE(read_bytes(site, "V;050;A;\r\nA;N;1;\r\nA;N;2;\r\nE;3;\r\n"));
    EXPECT_EQ(site.ui.questions.size(), 2U);
    EXPECT_EQ(site.import->articles()->count(), 2U);
}

TEST(FileCheck, ShowsTheHeaderInCodePage1252) {
    ImportSite site;
    // The file is in the DOS code page, where 0x81 is "ü". Of "Sx" only the first letter counts.
    // The date is cut as year, month and day from the left, so 20031 leaves the month "1" and no
    // day.
    read_bytes(site, "V;050;Sx;20031;DEM;Gr\x81n;(c);KZ;a;b;c;d;D;34117;Kassel;x;\r\nE;2;\r\n");
    const FileHeader& header = site.dialogs.headers.at(0);
    EXPECT_EQ(header.datenkennzeichen, "Warengruppensätze"_1252);
    EXPECT_EQ(header.datum, ".1.2003");
    EXPECT_EQ(header.waehrung, "DEM");
    EXPECT_EQ(header.dateninhalt, "Grün"_1252);
    EXPECT_EQ(header.datenersteller, "KZ");
    EXPECT_EQ(header.adresse, "a\r\nb\r\nc\r\nd\r\n34117 Kassel");
}

// The flag chooses the parts: the T lines under the article's key, the texts its D lines lead to,
// and the short text lines. T and D lines are sorted by number, so 10 comes after 2 although it
// stands first in the file. D lines count only for exactly their article, not for 47110, and those
// of type X are passed over.
TEST(Articles, LongTextFollowsTheTextFlagWithLinesInNumericOrder) {
    const std::string keyed = "eins|zwei|zehn";
    // The values of both E lines fill one MASS text in turn. "12" is padded to its three marks,
    // "1234" widens its two, and the last two marks have no value and become blanks.
    const std::string dimensions = "frei|L 12  B 1234 H   .|eins|zwei|zehn|Ende";
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "K1|K2"},
        {"1", keyed + "|K2"},
        {"2", "4711|" + dimensions},
        {"3", keyed + "|" + dimensions},
        {"4", "K1|K2|" + keyed},
        {"5", "K1|K2|" + dimensions},
        {"6", "K1|K2|" + keyed + "|" + dimensions},
    };
    std::vector<std::string> lines;
    for (const auto& [flag, text] : cases) {
        // The 17 semicolons bring the flag to field 23 and the text key to field 24.
        lines.push_back(fmt::format("A;N;4711;K1;K2;{}{};TX;", std::string(17, ';'), flag));
    }
    lines.insert(lines.end(),
                 {"T;N;TX;1;10;zehn;", "T;N;TX;1;2;zwei  ;", "T;N;TX;1;1;eins;",
                  "T;N;TX2;1;1;nein;", "T;N;MASS;1;1;L $$$ B $$ H $$.;", "D;N;4711;10;F;Ende;;",
                  "D;N;4711;1;F;frei;;", "D;N;4711;2;E;$12$;MASS;", "D;N;4711;3;E;1234$;MASS;",
                  "D;N;4711;4;X;nein;;", "D;N;4711;5;T;;TX;", "D;N;47110;1;F;nein;;", "P;A;4711;"});
    ImportSite site;
    ASSERT_TRUE(site.import->read_articles(site.file_of(lines)));
    ASSERT_EQ(site.import->articles()->count(), std::size(cases));
    for (const Record& record : site.import->articles()->records()) {
        // Records are numbered from 1 in file order, so the position leads back to the case.
        const auto& [flag, text] = cases[record.position() - 1];
        EXPECT_EQ(replace_all(WorkArticle(record).langt(), crlf, "|"), text) << flag;
        EXPECT_EQ(WorkArticle(record).kurzt(), "K1\r\nK2");
    }
}

// Prices are in cents. An empty field is a price of 0, while nullopt means that none could be
// taken: a sign, a comma, a blank inside, a missing closing semicolon or more than 99999.99.
// Leading zeros do not count towards that limit. In the last line the price stands in characters
// 498 to 503 and is lost, though 1234.56 itself would fit.
TEST(Articles, APriceIsTakenOnlyWhenItIsWholeAndFits) {
    const std::pair<std::string, std::optional<double>> cases[] = {
        {article_line("1", "0001234"), 12.34},
        {article_line("1", "12 "), 0.12},
        {article_line("1", " 1234"), 12.34},
        {article_line("1", "   0001234  "), 12.34},
        {article_line("1", "   "), 0},
        {article_line("1", "12 34"), {}},
        {article_line("1", " +1234"), {}},
        {article_line("1", " 12,34 "), {}},
        {article_line("1", ""), 0},
        {article_line("1", "9999999"), 99999.99},
        {article_line("1", "000000001234"), 12.34},
        {article_line("1", "10000000"), {}},
        {article_line("1", "12,34"), {}},
        {article_line("1", "-1234"), {}},
        {article_line("1", "0000001234x"), {}},
        {"A;N;1;ohne Ende;;PCE;1;1;1234", {}},
        {"A;N;1;" + std::string(481, 'x') + ";;PCE;1;1;123456;", {}},
    };
    ImportSite site;
    for (const auto& [line, price] : cases) {
        ASSERT_TRUE(site.import->read_articles(site.file_of({line})));
        EXPECT_EQ(WorkArticle(site.import->articles()->load_satz(1)).preis(), price) << line;
    }
}

TEST(Articles, WorkTablesHoldTheLinesCutToTheirFields) {
    std::string long_line = "A;N;1234567890123456;Kurz;; pce;";
    // Fields 7 to 31 hold their own number, so a value tells which field it came from: the price
    // is field 9, hence 0.09.
    for (int field = 7; field <= 31; ++field) {
        long_line += fmt::format("{};", field);
    }
    ImportSite site;
    ASSERT_TRUE(site.import->read_articles(
        site.file_of({long_line, "B;N;1;2;3;4;", "X;" + std::string(1'000'000, 'y')})));
    const Record article = site.import->articles()->load_satz(1);
    EXPECT_EQ(article.text("FELD3"), "123456789012345");
    // "28" followed by "2": FELD29 has room for one character, which leaves the first digit of 29.
    EXPECT_EQ(article.trimmed("FELD28") + article.text("FELD29"), "282");
    EXPECT_EQ(article.text("KURZT"), pad_right("Kurz", 40));
    EXPECT_EQ(article.trimmed("EINHEIT"), "Stück"_1252);
    EXPECT_EQ(article.number("PREIS"), 0.09);

    const Table lines = Table::open(site / "IMPORT\\DATTMP.DBF", Access::read_only);
    // The three lines plus V and E. The fourth is the X line, whose million characters are cut to
    // 250.
    EXPECT_EQ(lines.record_count(), 5U);
    EXPECT_EQ(lines.read(4).text("FELD2"), std::string(250, 'y'));
    const Table b_records = Table::open(site / "IMPORT\\DATA_B.DBF", Access::read_only);
    EXPECT_EQ(b_records.read(1).trimmed("FELD5"), "3");
}

// Each of the 2000 D lines refers to all 2000 T lines of 70 characters, so about 4000 short lines
// would grow to 280 million characters. The read has to stop with its message and leave nothing
// ready for transfer.
TEST(Articles, TextsThatMultiplyEachOtherEndTheReadWithAMessage) {
    std::vector<std::string> lines = {"A;N;1;K1;K2;" + std::string(17, ';') + "2;"};
    lines.insert(lines.end(), 2000, "T;N;TX;1;1;" + std::string(70, 'x') + ";");
    lines.insert(lines.end(), 2000, "D;N;1;1;T;;TX;");
    ImportSite site;
    EXPECT_FALSE(site.import->read_articles(site.file_of(lines)));
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("ist zu lang")));
    EXPECT_FALSE(site.import->ready());
}

TEST(Articles, DamagedLinesAreReadOrSkippedWithoutAFailure) {
    const std::string whole =
        "A;N;1;K1;K2;PCE;1;1;1234;R1;HEI;;M;;;;;;;;1;;6;TX;\r\nT;N;TX;1;1;a $$ b;\r\n"
        "D;N;1;1;E;$7$;TX;\r\nD;N;1;2;T;;TX;\r\nR;R1;2;0750;x;\r\nS;HEI;;Heizung;";
    // A fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(7);
    ImportSite site;
    for (int round = 0; round < 40; ++round) {
        // At least one byte is left, because the loop below takes a remainder by the size. Round 0
        // only shortens the text, and later rounds overwrite up to as many bytes as their number.
        // Every third of these becomes a semicolon, which shifts the fields behind it.
        std::string bytes = whole.substr(0, random() % whole.size() + 1);
        for (int damage = 0; damage < round; ++damage) {
            bytes[random() % bytes.size()] = static_cast<char>(damage % 3 == 0 ? ';' : random());
        }
        const Path file = site.file_of({bytes});
        EXPECT_TRUE(site.import->read_articles(file) && site.import->read_product_groups(file) &&
                    site.import->read_discount_groups(file));
        EXPECT_EQ(site.import->transfer(), Outcome::done) << bytes;
    }
}

// The second read of the same file adds its three S lines again, which makes 6. Looking up a name
// trims the code and wants it whole: "HE " does not find HEI and comes back as "HE". Of the value
// 12345 only four digits are used, giving 12.34 instead of 123.45.
TEST(Groups, FilesAddUpUntilTheNextStart) {
    ImportSite site;
    const Path file = site.file_of({"S;SAN;;Sanit\x84r;", "S;HEI;;Heizung;", "S;HEI;P;Pumpen;",
                                    "R;B;2;1234;mal;", "R;A;1;12345;Prozent;"});
    ASSERT_TRUE(site.import->read_product_groups(file) && site.import->read_product_groups(file) &&
                site.import->read_discount_groups(file));
    EXPECT_EQ(site.import->dataw().record_count(), 6U);
    const ProductGroups names(site.import->dataw());
    EXPECT_EQ(names.dn_artgruppe(" SAN"), "Sanitär"_1252);
    EXPECT_EQ(names.dn_artgruppe("HEI"), "Heizung");
    EXPECT_EQ(names.dn_artgruppe("HE "), "HE");
    std::vector<double> values;
    for (const Record& group : in_code_order(site.import->datar())) {
        values.push_back(group.number("WERT"));
    }
    EXPECT_THAT(values, ElementsAre(12.34, 1.234));

    // A new start empties the work tables.
    ASSERT_TRUE(site.restart());
    EXPECT_TRUE(in_code_order(site.import->dataw()).at_end());
}

TEST(RealFiles, TheCompleteOneGivesItsArticlesAndTheOthersAreRefused) {
    const auto folder = test::foreign_sample("datanorm");
    if (!folder) {
        GTEST_SKIP() << "ZODOVEZ_FOREIGN_SAMPLES is not set";
    }
    ImportSite site;
    for (const char* name : {"v4_products_before_texts.001", "v5_first_texts_then_products.001",
                             "v5_only_texts_and_products.001"}) {
        EXPECT_FALSE(site.import->read_articles(*folder / name));
    }
    EXPECT_THAT(site.ui.warnings,
                ElementsAre(testing::EndsWith(std::string(not_datanorm)),
                            HasSubstr(no_control_record), HasSubstr(no_control_record)));

    std::string bytes = platform::read_file(*folder / "v5_only_texts_and_products.001");
    // Without its last two bytes the file, refused above for want of a control record, is
    // accepted.
    bytes.resize(bytes.size() - 2);
    ASSERT_TRUE(read_bytes(site, bytes));
    ASSERT_EQ(site.import->transfer(), Outcome::done);

    // The file has its texts in order, and one reference at most for each article.
    std::map<std::string_view, std::vector<std::string_view>> texts;
    std::map<std::string_view, std::string_view> references;
    std::vector<std::vector<std::string_view>> articles;
    // The maps below hold views into bytes, which must therefore stay unchanged until the last
    // comparison.
    for (const std::string_view line : split(bytes, crlf)) {
        const auto fields = split(line, ";");
        if (fields[0] == "T") {
            texts[fields[2]].push_back(trim_right(fields[5]));
        } else if (fields[0] == "D") {
            references[fields[2]] = fields[6];
        } else if (fields[0] == "A") {
            articles.push_back(fields);
        }
    }
    const Table data003 = site.data003();
    ASSERT_EQ(data003.record_count(), 771U);
    for (const Record& article : data003.records()) {
        const auto& fields = articles.at(article.position() - 1);
        EXPECT_EQ(article.trimmed("ARTNR"), fields[2]);
        EXPECT_EQ(article.trimmed("ARTZEILE2"), trim(fields[3]));
        EXPECT_EQ(article.number("VKNETTO1"), leading_number(fields[8]) / 100);
        // The long text is the article's own text followed by the one its D line refers to.
        // Looking up a missing key with [] gives an empty list here, not an error.
        EXPECT_EQ(article.text("ARTZEILE1"), concat(join(texts[fields[23]], crlf), crlf,
                                                    join(texts[references[fields[2]]], crlf)));
    }
    EXPECT_THAT(data003.check_indexes(), IsEmpty());
}

}  // namespace
}  // namespace zodovez::datanorm
