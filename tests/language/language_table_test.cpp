/*
 * Pins down how language texts are chosen, overridden from TEXTE.INF and filled with values. The
 * fixture joins a fresh site to a fresh table, so each test starts with nothing loaded. Most tests
 * write an override file, load a language and then compare single texts by number, because
 * overrides are read while loading. The log is checked as well, as it tells which faults are
 * reported and which are passed over.
 */
#include "language/language_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "common/messages.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "support/site.h"

namespace zodovez::language {
namespace {

using testing::HasSubstr;

// The text that stands when no override has taken effect; several tests tell by it that a line was
// ignored.
constexpr std::string_view german_1013 = "Weiter mit 'OK'...";

class LanguageLoading : public testing::Test {
protected:
    void write_overrides(std::string_view content) {
        platform::write_file(site / "TEXTE.INF", content);
    }
    void load(std::string_view name) { table.load_sprache(site.context, name); }
    std::string_view text(int number) { return table.text(site.context, number); }

    test::Site site;
    LanguageTable table;
};

TEST_F(LanguageLoading, TakesAWholeNameInAnyCaseAndReplacesTheTable) {
    // Names are trimmed and put in capitals, then compared as a whole, so "GERMANY" isn't taken
    // for "GERMAN". The cases share one table: an unknown name after a known one must show the
    // default, not a text left over from before.
    const struct {
        std::string_view given, language, no;
    } cases[] = {
        {"GERMAN", "GERMAN", "Nein"},
        {"GERMANY", "GERMANY", "[1673] Not found"},
        {"  german ", "GERMAN", "Nein"},
        {"English", "ENGLISH", "No"},
        {"Netherlands", "NETHERLANDS", "Nee"},
        {"englisch", "ENGLISCH", "No"},
        {"Polnisch ", "POLNISCH", "Nie"},
        {"POLNISCHE", "POLNISCHE", "[1673] Not found"},
        {"Deutsch", "DEUTSCH", "[1673] Not found"},
        {"", "", "[1673] Not found"},
    };
    for (const auto& c : cases) {
        load(c.given);
        EXPECT_EQ(table.language(), c.language);
        EXPECT_EQ(text(1673), c.no) << c.given;
    }
    // An unknown language isn't logged.
    EXPECT_EQ(site.logged(), "");
}

TEST_F(LanguageLoading, NumbersWithoutATextShowADefaultUnlessThatIsDeclined) {
    load("GERMAN");
    EXPECT_EQ(text(4675), "[4675] Not found");
    EXPECT_EQ(text(6096), "[6096] Not found");
    // These numbers give an empty text even with defaults on, unlike 4675 and 6096 above. 6097
    // lies just beyond the last row.
    for (const int number : {-1, 0, 999, 1506, 6097}) {
        EXPECT_EQ(text(number), "") << number;
    }

    // With the last argument true the default goes away, while a real text such as 1013 stays.
    table.load_sprache(site.context, "GERMAN", true);
    EXPECT_EQ(text(4675), "");
    EXPECT_EQ(text(1013), german_1013);
}

TEST_F(LanguageLoading, TheFirstLookupLoadsGermanOnce) {
    // Nothing is loaded explicitly here: the first lookup must load German along with this file.
    write_overrides(R"(1672,"Jawohl")");
    EXPECT_EQ(text(1013), german_1013);
    EXPECT_EQ(table.language(), "GERMAN");

    // The file changes after loading. The old text below proves that a later lookup doesn't read
    // it again.
    write_overrides(R"(1672,"Gewiss")");
    EXPECT_EQ(text(1672), "Jawohl");
}

TEST_F(LanguageLoading, AnOverrideLineReplacesItsText) {
    // A line ends at a carriage return, even without a line feed. A line feed alone ends nothing
    // and is dropped, so the two lines with "\n" merge into one text. The text runs from the first
    // quotation mark to the last, which lets it hold such marks itself. Leading blanks go,
    // trailing ones and tabs stay, and bytes above ASCII come through unchanged.
    const struct {
        std::string content, text;
    } cases[] = {
        {R"(1013,"no line end")", "no line end"},
        {"\r\n\t\r\n1013,\"among empty lines\"\r\n\r\n", "among empty lines"},
        {"1012,\"a\"\r1013,\"returns alone\"\r", "returns alone"},
        {R"(  1013 , "  blanks  "  )", "blanks  "},
        {"1013,\"\ttab\"", "\ttab"},
        {R"(1013,"say "OK", then")", R"(say "OK", then)"},
        {R"(1013,"")", ""},
        {R"(1013,"   ")", ""},
        {"1013,\"first\"\r\n1013,\"last\"", "last"},
        {"1013,\"one\"\n1014,\"line\"\n", R"(one"1014,"line)"},
        {"1013,\"\xE4\x80\"", "\xE4\x80"},
    };
    for (const auto& c : cases) {
        write_overrides(c.content);
        load("GERMAN");
        EXPECT_EQ(text(1013), c.text) << c.content;
    }
    EXPECT_EQ(site.logged(), "");
}

TEST_F(LanguageLoading, AnyOtherLineIsPassedOverInSilence) {
    // The number needs exactly four digits, so 101 and 10133 fail, and so does a sign. A tab
    // outside the quotation marks, a missing mark or anything but blanks behind the last one also
    // spoils the line.
    for (const std::string_view line :
         {R"(101,"x")", R"(101 ,"x")", R"(+101,"x")", R"(10133,"x")", R"(1013 "x")", R"(1013,x")",
          R"(1013,"x)", R"(1013,")", R"(1013,"x";)", "\t1013,\"x\"", "1013,\t\"x\"", "1013", "1"}) {
        write_overrides(concat(line, crlf, R"(1014,"next")"));
        load("GERMAN");
        // A line with 101 must not count as number 101 either.
        EXPECT_EQ(text(101), "") << line;
        EXPECT_EQ(text(1013), german_1013) << line;
        // The good line behind the bad one shows that reading goes on.
        EXPECT_EQ(text(1014), "next") << line;
    }
    EXPECT_EQ(site.logged(), "");
}

TEST_F(LanguageLoading, OverridesReachEveryRowOfEveryLanguage) {
    // 1 and 6096 are the outermost rows; leading zeros make up the four digits.
    write_overrides("0001,\"lowest\"\r\n1013,\"own\"\r\n6096,\"highest\"\r\n");
    // An unknown language has no texts of its own, and yet the overrides must show.
    for (const std::string_view name : {"POLNISCH", "unknown"}) {
        load(name);
        EXPECT_EQ(text(1), "lowest");
        EXPECT_EQ(text(1013), "own");
        EXPECT_EQ(text(6096), "highest");
    }
}

TEST_F(LanguageLoading, AnOverrideWithoutARowIsLoggedAndTheRestIsRead) {
    // 0 and 6097 lie just outside the rows. These lines are well formed, so they are logged,
    // unlike the malformed ones that are skipped in silence.
    write_overrides("0000,\"low\"\r\n6097,\"high\"\r\n1013,\"own\"\r\n");
    load("GERMAN");

    EXPECT_EQ(text(1013), "own");
    // The blank behind the number makes sure that it ends there.
    EXPECT_THAT(site.logged(), HasSubstr("Textnummer 0 "));
    EXPECT_THAT(site.logged(), HasSubstr("Textnummer 6097 "));
}

TEST_F(LanguageLoading, AnUnreadableOverrideFileIsLoggedAndTheLanguageStands) {
    write_overrides(R"(1013,"own")");
    // Kept open to the end of the test, so that the file can't be read while the language loads.
    const auto held = platform::File::open(site / "TEXTE.INF", platform::Access::exclusive);
    load("GERMAN");

    EXPECT_EQ(text(1013), german_1013);
    EXPECT_THAT(site.logged(), HasSubstr("TEXTE.INF"));
}

TEST(TextLookup, PutsValuesInPlaceOfTheirPlaceholdersInTurn) {
    test::Site site;
    Context& context = site.context;
    // No language is loaded here, so the first lookup brings in German and these two lines.
    platform::write_file(site / "TEXTE.INF",
                         "5000,\"»parameter2«»parameter1«»parameter2«\"\r\n"
                         "5001,\"»Parameter1«»parameter5«\""_1252);

    // The marks around a placeholder stay and only the name between them is replaced, wherever it
    // occurs. An empty value counts as a value, and blanks are kept.
    EXPECT_EQ(viewtext(context, 5000, {" a ", ""}), "»«» a «»«"_1252);
    // A value that isn't given leaves its placeholder standing; std::nullopt does the same for one
    // in the middle of the list.
    EXPECT_EQ(viewtext(context, 5000, {"a"}), "»parameter2«»a«»parameter2«"_1252);
    EXPECT_EQ(viewtext(context, 5000, {std::nullopt, "b"}), "»b«»parameter1«»b«"_1252);
    // The first value is put in before the second is looked for. It brings in "»parameter2«"
    // itself, so that is replaced by "b" as well.
    EXPECT_EQ(viewtext(context, 5000, {"»parameter2«"_1252, "b"}), "»b«»»b««»b«"_1252);
    // Capitals count: "»Parameter1«" is no placeholder.
    EXPECT_EQ(viewtext(context, 5001, {"a", "b", "c", "d", "e"}), "»Parameter1«»e«"_1252);
    EXPECT_THAT(viewtext(context, 2311, {"A.DBF", "B.DBF"}),
                HasSubstr("Die Datei »A.DBF« konnte nicht in dieses Ziel »B.DBF« kopiert"_1252));
}

}  // namespace
}  // namespace zodovez::language
