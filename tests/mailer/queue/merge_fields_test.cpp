/*
 * Pins the filling of placeholders in mail texts. serienfelder2 replaces placeholders, which may
 * add a width, decimals and options to the name, from a list of [name=value] entries. serienfelder
 * also understands script lines in braces, which define further fields or repeat detail lines over
 * the records of a table. An option can make a whole line vanish when its value is zero.
 */
#include "mailer/queue/merge_fields.h"

#include "mailer/mail_site.h"

namespace zodovez::mailer {
namespace {

TEST(MergeFields, ValuesAreFormatted) {
    const struct {
        std::string_view value, text, result;
    } cases[] = {
        {"1234,5", "[X,10,2,74]", "  1.234,50"},
        {"1234,5", "[X,0,2,7U]", "1,234.50"},
        {"-123456", "[X,0,0,7]", "-123.456"},
        {"12.50", "[X,0,2,5]", "12,50"},
        {"12,345", "[X,0,2,5]", "12,34 "},
        {"7", "[X,0,2]", "7,00"},
        {"Tisch", "[x , 8]", "   Tisch"},
        {" Tisch", "[X,7,0,139]|", "TISCH   |"},
        {"Tisch1234", "[X,3,0,27]", "tisch1234"},
        {"0,00", "[X,0,0,6]|", "    |"},
        {"0", "a\r\nb [X,5,0,8]\r\nc", "a\r\nc"},
        {" v ", "[x][X ][X,][XY][[X][X", "v[X ][X,][XY][v[X"},
        {"[X", "[X]]", "second"},
    };
    // The entries are applied one after another to the whole text. In the last row the value [X
    // turns [X]] into [X], which the later entry fills with second; [ohne] has no value and is
    // skipped.
    for (const auto& c : cases) {
        EXPECT_EQ(serienfelder2(c.text, concat("[X=", c.value, "];[ohne];[X=second]")), c.result)
            << c.text;
    }
}

TEST(MergeFields, ScriptLinesDefineFields) {
    // Values go into the script lines as well, so FULL becomes Eva Lang. R is 0 and its line
    // vanishes, which leaves RABATT empty, and without a table the detail line gives nothing.
    EXPECT_EQ(serienfelder(
                  "{FULL=[FIRST] [LAST]}\r\n{RABATT=[R,0,0,8]}\r\n{FELDER2:x}\r\n[FULL]/[RABATT]",
                  "[FIRST=Eva];[LAST=Lang];[R=0]"),
              "Eva Lang/");
}

TEST(MergeFields, AFieldWhoseLineWasDroppedIsEmptyUnlessAnEntryHoldsItsName) {
    // An entry holds the name as soon as NAME= occurs anywhere in it, so VORNAME= counts and so
    // does the value of GRUSS, and [NAME] then stays as it stands. With both lines dropped the
    // order decides: NAME is emptied if its line comes first.
    const struct {
        std::string_view script, result;
    } cases[] = {
        {"{VORNAME=[V]}\r\n{NAME=[N,0,0,8]}", "Eva/[NAME]"},
        {"{NAME=[N,0,0,8]}\r\n{VORNAME=[V]}", "Eva/[NAME]"},
        {"{VORNAME=[N,0,0,8]}\r\n{NAME=[N,0,0,8]}", "/[NAME]"},
        {"{NAME=[N,0,0,8]}\r\n{VORNAME=[N,0,0,8]}", "/"},
        {"{VOR=[V]}\r\n{NAME=[N,0,0,8]}", "[VORNAME]/"},
        {"{GRUSS=[V] NAME=}\r\n{NAME=[N,0,0,8]}", "[VORNAME]/[NAME]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serienfelder(concat(c.script, "\r\n[VORNAME]/[NAME]"), "[V=Eva];[N=0]"), c.result)
            << c.script;
    }
}

TEST(MergeFields, DetailLinesRunOverRecordsAndMemoLines) {
    const test::TemporaryFolder folder;
    Table table =
        Table::create(folder / "T.DBF", {Field::text("NAME", 9), Field::number("PREIS", 6, 1),
                                         Field::date("TAG"), Field::memo("TEXT")});
    for (const auto* memo :
         {"Eine Zeile, die zu lang ist und deshalb umbricht\r\nEnde", "", "weg"}) {
        Record row = table.blank_record();
        row.set_text("NAME", "Tisch");
        row.set_number("PREIS", 12.5);
        row.set_date("TAG", Date(2024, 3, 1));
        row.set_text("TEXT", memo);
        table.append(row);
    }
    table.remove(3);

    // The first memo breaks after deshalb, at 39 characters, as umbricht would bring the line to
    // 48. Its further lines repeat the bar but leave the price out.
    EXPECT_EQ(serienfelder("[K]\r\n{FELDER1:[NAME] [TAG]  }\r\n{FELDER2:[PREIS]|[TEXT]}\r\nSchluss",
                           "[K=Kopf]", &table),
              "Kopf\r\nTisch 01.03.2024\r\n12,50|Eine Zeile, die zu lang ist und deshalb\r\n"
              "|umbricht\r\n|Ende\r\n\r\n\r\nSchluss");
}

}  // namespace
}  // namespace zodovez::mailer
