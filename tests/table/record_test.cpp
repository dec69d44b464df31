/*
 * Checks how values get into and out of the fields of a record, mostly with cases that pair stored
 * text with a number. Writing has to round in decimal and refuse what is too wide; reading has to
 * cope with exponents, plus signs, stray characters and rows of asterisks. Narrow fields are
 * decoded against fixed results and against the same text in a field of 20 characters. The last
 * tests copy fields between records of different structure and refuse impossible structures.
 */
#include <cmath>
#include <limits>
#include <random>

#include "base/decimal.h"
#include "table/field_bytes.h"
#include "table/tables.h"

namespace zodovez::test {
namespace {

TEST(Record, StoresNumbersRoundedOrNotAtAll) {
    // As a double, 1.005 is a little less than that, yet it must give 1.01, so rounding goes by
    // the decimal value. 2.5 rounds away from zero, -0.001 loses its sign along with its digits,
    // 0.19 in three places drops the 0 before the point, and 999.995 would become 1000.00, seven
    // characters for six places.
    const struct {
        int width, decimals;
        double number;
        std::string_view stored;  // empty: too wide
    } cases[] = {
        {6, 2, 1.005, "  1.01"},
        {6, 2, -0.5, " -0.50"},
        {6, 2, -0.001, "  0.00"},
        {6, 2, 999.994, "999.99"},
        {6, 2, 999.995, ""},
        {6, 2, -100, ""},
        {3, 0, 2.5, "  3"},
        {3, 2, 0.19, ".19"},
        {3, 2, 1, ""},
        {20, 2, std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so that a refused number shows as a field that is still
        // blank.
        Record record(Structure{Field::number("N", c.width, c.decimals)});
        EXPECT_EQ(fits(record.structure().field("N"), c.number), !c.stored.empty()) << c.number;
        EXPECT_EQ(error_of([&] { record.set_number("N", c.number); }),
                  c.stored.empty() ? ErrorNumber::numeric_overflow : ErrorNumber::none);
        EXPECT_EQ(record.raw("N"), pad_left(c.stored, c.width));
    }
}

TEST(Record, ReadsNumbersAsOtherProgramsWriteThem) {
    const struct {
        std::string_view stored;
        double number;
    } cases[] = {{"", 0},
                 {".5", 0.5},
                 {"-.5", -0.5},
                 {"+12", 12},
                 {"1.5E+3", 1500},
                 {"12  ", 12},
                 {"********************", 0},
                 {"0.3", 0.3},
                 {"123456789012345.678", 123456789012345.678}};
    const TemporaryFolder folder;
    Table::create(folder / "N.DBF", {Field::number("N", 20, 3)})
        .append(Record(Structure{Field::number("N", 20, 3)}));
    for (const auto& c : cases) {
        // 66 is the first byte of the field: 32 bytes of header, 32 for the one field, 1 that ends
        // the list of fields, and the deletion mark of the record.
        patch(folder / "N.DBF", 66, pad_left(c.stored, 20));
        // Opened anew for each case to read the patched bytes. The name is found in lower case,
        // too.
        EXPECT_EQ(Table::open(folder / "N.DBF", Access::read_only).read(1).number("n"), c.number);
    }
}

TEST(Record, ReadsNumbersOfNarrowFieldsInEveryForm) {
    // Reading stops at the first character that cannot continue the number: "12,50" gives 12 and
    // "1.  5" gives 1. A lone sign gives 0, and so does 1.0E400, which is too large for a double.
    const struct {
        int width, decimals;
        std::string_view stored;
        double number;
    } cases[] = {
        {9, 2, "   869.32", 869.32},
        {9, 2, "   -12.50", -12.5},
        {9, 2, "    -0.00", 0},
        {9, 2, "   +12.00", 12},
        {9, 2, "  12.5   ", 12.5},
        {9, 2, "*********", 0},
        {9, 2, "         ", 0},
        {9, 2, "     .25 ", 0.25},
        {9, 2, "123456.78", 123456.78},
        {9, 2, "  12.345 ", 12.345},
        {9, 2, "   12,50 ", 12},
        {9, 2, "  1.5E+3 ", 1500},
        {8, 0, "  1.5E+3", 1500},
        {8, 0, "    1e-2", 0.01},
        {8, 0, "12345678", 12345678},
        {8, 3, "   1.  5", 1},
        {1, 0, "7", 7},
        {1, 0, " ", 0},
        {1, 0, "-", 0},
        {3, 2, ".19", 0.19},
        {15, 7, "1234567.1234567", 1234567.1234567},
        {15, 2, "   99999999.99", 99999999.99},
        {13, 2, "      1.0E400", 0},
    };
    for (const auto& c : cases) {
        const double number = storage::decode_number(Field::number("N", c.width, c.decimals),
                                                     pad_left(c.stored, c.width));
        EXPECT_EQ(number, c.number) << c.stored;
        // -0.0 == 0.0 holds, so the sign is compared by itself: "-0.00" must come out as a plain
        // 0.
        EXPECT_EQ(std::signbit(number), std::signbit(c.number)) << c.stored;
    }
}

TEST(Record, ReadsShortNumbersInOneGoAsItReadsLongOnes) {
    // Besides digits and blanks it has characters that break a number up. ':' comes right after
    // '9', where a digit test with a wrong bound would show.
    constexpr std::string_view alphabet = "     0139..-:*";
    // Default seeding gives the same sequence in each run.
    std::mt19937 random;
    for (int round = 0; round < 100'000; ++round) {
        const int decimals = static_cast<int>(random() % 8);
        std::string text =
            pad_left(decimal_text(std::ldexp(random() % 4096, round % 24 - 8), decimals, '.'),
                     1 + random() % 15);
        for (auto changes = random() % 3; changes > 0; --changes) {
            text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(storage::decode_number(
                      Field::number("N", static_cast<int>(text.size()), decimals), text),
                  storage::decode_number(Field::number("N", 20, decimals), pad_left(text, 20)))
            << text;
    }
}

TEST(Record, KeepsBinaryValuesAndRefusesWrongNamesAndTypes) {
    Record record(Structure{{"I", FieldType::integer, 4},
                            {"Y", FieldType::currency, 8, 4},
                            {"T", FieldType::date_time, 8},
                            Field::text("C", 3)});
    record.set_number("I", -7);
    // Currency has four decimals here, so 1.00005 is rounded up in the last of them.
    record.set_number("Y", 1.00005);
    // One millisecond before midnight. Rounding to whole seconds carries it into the next day.
    record.set_value("T", DateTime{Date(2003, 2, 1), 86'399'999});
    // Text that is too long is cut without an error, unlike a number that is too wide.
    record.set_text("C", "lang");
    EXPECT_EQ(record.number("I"), -7);
    EXPECT_EQ(record.number("Y"), 1.0001);
    EXPECT_EQ(record.value("T"), Value(DateTime{Date(2003, 2, 2)}));
    EXPECT_EQ(record.text("C"), "lan");
    // Beyond 2147483647, the largest value of four signed bytes.
    EXPECT_EQ(error_of([&] { record.set_number("I", 3e9); }), ErrorNumber::numeric_overflow);
    EXPECT_EQ(error_of([&] { record.number("C"); }), ErrorNumber::type_mismatch);
    EXPECT_EQ(error_of([&] { record.text("X"); }), ErrorNumber::unknown_name);
}

TEST(FieldMap, CopiesByNameWhatGoesTogether) {
    Record from(Structure{Field::text("A", 4), Field::text("B", 4), Field::number("N", 8, 3),
                          Field::text("M", 6), Field::text("X", 2), Field::text("AUS", 1)});
    for (const char* name : {"A", "B", "M", "X", "AUS"}) {
        from.set_text(name, lower(name) + "123");
    }
    from.set_number("N", 1.255);
    // Each target field tries one rule: B is shorter and cut, X would turn text into a number and
    // is left blank, M goes from text to memo without its trailing blanks, N is rounded to fewer
    // decimals, and AUS is left out by name in whatever case.
    Record to(Structure{Field::text("B", 2), Field::number("X", 2), Field::memo("M"),
                        Field::number("N", 5, 2), Field::text("A", 4), Field::text("AUS", 1)});
    const FieldMap map(from.structure(), to.structure(), {"aus"});
    map.copy(from, to);
    EXPECT_EQ(
        concat(to.raw("B"), to.raw("X"), to.text("M"), to.raw("N"), to.raw("A"), to.raw("AUS")),
        "b1  m123 1.26a123 ");

    // 100.00 needs six characters and the target has five.
    from.set_number("N", 100);
    EXPECT_EQ(error_of([&] { map.copy(from, to); }), ErrorNumber::numeric_overflow);
}

TEST(Structure, RefusesImpossibleFields) {
    // In turn: no fields at all, a name of 11 characters, a text 256 wide, a number without room
    // for its point, and two names that differ only in case.
    const std::vector<Field> cases[] = {{},
                                        {Field::text("ELFZEICHEN1", 1)},
                                        {Field::text("A", 256)},
                                        {Field::number("A", 2, 2)},
                                        {Field::date("A"), Field::logical("a")}};
    for (const auto& fields : cases) {
        EXPECT_EQ(error_of([&] { Structure{fields}; }), ErrorNumber::bad_argument);
    }
}

}  // namespace
}  // namespace zodovez::test
