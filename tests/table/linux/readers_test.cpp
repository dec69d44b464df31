/*
 * Writes a table with memos and four tags, and has command line tools and a Python library read it
 * back. The constructor fills the table through `invent` and then changes and deletes records;
 * `lines` and `expect_tag` build from our own reading the text that a tool should print. The
 * comparison is made once as the table was written and once more after packing.
 */
#include <fmt/format.h>
#include <random>

#include "base/decimal.h"
#include "support/programs.h"
#include "table/tables.h"

// What we write must be read alike by programs that share no code with ours.

namespace zodovez::test {
namespace {

std::string output_of(std::string_view tool, std::vector<std::string> arguments) {
    // A failing tool is reported together with its output, but the test goes on and compares that
    // output.
    const Outcome outcome = run_tool(tool, std::move(arguments));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    return outcome.output;
}

/// The parameter is the width of the memo pointer, which decides the table's version.
class IndependentReaders : public testing::TestWithParam<int> {
protected:
    // The first three tags exist before the records and grow with each append, while DATUM is
    // built over 600 stored records and then kept up by the updates.
    IndependentReaders() {
        table_.add_tag({"NAME", "NAME"});
        table_.add_tag({"BETRAG", "BETRAG", "", true});
        table_.use_index(folder_ / "FREI.NDX", "NAME");
        for (int i = 0; i < 600; ++i) {
            Record record = table_.blank_record();
            invent(record);
            table_.append(record);
        }
        table_.add_tag({"DATUM", "DATUM", "AKTIV"});
        for (RecordNumber position = 1; position <= 600; position += 2) {
            table_.update(position, [&](Record& record) { invent(record); });
            // Positions here are odd, so `position % 50 + 1` is even and runs through 2 to 50.
            // These 25 records are deleted again and again, and 575 remain.
            table_.remove(position % 50 + 1);
        }
        // The table stays open during the tests, so its changes must be in the files before other
        // programs read them.
        table_.flush();
    }

    void invent(Record& record) {
        // With 400 possible names for 600 records some names must repeat, which also tests the
        // order of equal keys.
        record.set_text("NAME", fmt::format("Größe{}"_1252, random_() % 400));
        // Gives values from -1000.125 to 1249.625. They are multiples of an eighth, which a double
        // holds exactly, so three decimals lose nothing.
        record.set_number("BETRAG", static_cast<double>(random_() % 9000) / 4 - 1000.125);
        record.set_date("DATUM", Date(2003, 1, 1).plus_days(random_() % 900));
        record.set_logical("AKTIV", random_() % 2 == 0);
        record.set_text("NOTIZ", std::string(1 + random_() % 150, 'm'));
    }

    /// One line for each record; the arguments of `format` are its values in several forms.
    std::string lines(std::string_view format) const {
        std::string text;
        for (const Record& r : table_.records()) {
            const Date date = r.date("DATUM");
            // The format is known only at run time and picks its values by number, for instance
            // {2} or {3} for the date in one of two forms and {4} or {5} for the logical value.
            text += fmt::format(
                fmt::runtime(format), r.trimmed("NAME"), r.number("BETRAG"), date.compact(),
                fmt::format("{}-{:02}-{:02}", date.year(), date.month(), date.day()),
                r.logical("AKTIV"), r.logical("AKTIV") ? 't' : 'f', r.text("NOTIZ"));
        }
        return text;
    }

    void expect_tag(std::string_view file, std::string_view name, std::string_view type) const {
        const Tag& tag = *table_.find_tag(name);
        std::vector<std::string> expected;
        for (const Record& r : table_.records(tag, Deleted::shown)) {
            // The key expression decides, not the name of the tag, since FREI is built on NAME
            // too. Dates are expected as day numbers, because the index stores them as numbers.
            const std::string key = tag.key == "NAME" ? r.trimmed("NAME")
                                    : tag.key == "DATUM"
                                        ? std::to_string(r.date("DATUM").julian_day())
                                        : fmt::format("{}", r.number("BETRAG"));
            expected.push_back(fmt::format("{} {}\n", key, r.position()));
        }
        // Our reading follows the descending order, whereas the tool lists the keys as they are
        // stored, in ascending order.
        if (tag.descending) {
            std::ranges::reverse(expected);
        }
        std::string listed =
            output_of("/usr/bin/index_dump",
                      {concat("--type=", type), concat("--tag=", name), (folder_ / file).utf8()});
        // Repeated until no double space is left, as one pass makes only two spaces out of four.
        while (contains(listed, "  ")) {
            listed = replace_all(listed, "  ", " ");
        }
        EXPECT_EQ(listed, join(expected, "")) << name;
    }

    // The order of the members matters: the path and the table need the folder, and the
    // constructor's body uses them all.
    TemporaryFolder folder_;
    std::string path_ = (folder_ / "T.DBF").utf8();
    Table table_ = Table::create(folder_ / "T.DBF", {Field::text("NAME", 40),
                                                     Field::number("BETRAG", 10, 3),
                                                     Field::date("DATUM"),
                                                     Field::logical("AKTIV"),
                                                     {"NOTIZ", FieldType::memo, GetParam()}});
    std::mt19937 random_;
};

TEST_P(IndependentReaders, SeeTheRecordsAndTagsThatWeWrote) {
    // Python writes True and False where our format writes true and false, so both sides are put
    // into lower case before they are compared.
    constexpr const char* script =
        "import sys, dbfread\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):\n"
        "    sys.stdout.buffer.write(('|'.join(map(str, r.values())) + '\\n').lower().encode())";
    // The first pass reads a file that still contains deleted records, which the tools must leave
    // out; the second reads it after `pack`.
    for (const bool packed : {false, true}) {
        if (packed) {
            table_.pack();
        }
        EXPECT_EQ(output_of("/usr/bin/dbf_dump", {"--fs", "|", path_}),
                  lines("{0}|{1}|{2}|{4:d}|{6}\n"));
        EXPECT_EQ(output_of("/usr/bin/python3", {"-c", script, path_}),
                  to_utf8(lower(lines("{0}|{1}|{3}|{4}|{6}\n"))));
        // Only a part of the output is compared, since the tool writes more around the rows.
        EXPECT_THAT(output_of("/usr/bin/pgdbf", {"-P", "-m", (folder_ / "T.FPT").utf8(), path_}),
                    HasSubstr(lines("{0}\t{1:.3f}\t{3}\t{5}\t{6}\n")));
        expect_tag("T.CDX", "NAME", "char");
        expect_tag("T.CDX", "BETRAG", "num");
        expect_tag("T.CDX", "DATUM", "num");
        expect_tag("FREI.NDX", "FREI", "char");
    }
}

// Runs everything above once with memo pointers of 4 bytes and once with pointers of 10.
INSTANTIATE_TEST_SUITE_P(MemoPointers, IndependentReaders, testing::Values(4, 10));

}  // namespace
}  // namespace zodovez::test
