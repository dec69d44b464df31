/*
 * Spoils tables on purpose and expects an `Error` with a fitting number, and files that a refused
 * write has left as they were. Most tests build a table of two records with `create`, damage one
 * of its files through `cut` or `patch`, and only then open it again. Plain reading goes through
 * `read_everything`, while other tests look at what `check_indexes` reports. The last test
 * replaces the chosen damage with random bytes and counts how often reading fails.
 */
#include <random>

#include "table/tables.h"

namespace zodovez::test {
namespace {

using namespace std::string_view_literals;

// The values are dropped on purpose: decoding a field, memos included, and walking a tag are what
// must throw if the bytes are bad. Deleted records are read too, so damage inside one of them is
// not passed over.
void read_everything(const Path& path) {
    const Table table = Table::open(path, Access::read_only);
    for (const Record& record : table.records(Deleted::shown)) {
        for (const Field& field : table.structure().fields()) {
            record.value(field);
        }
    }
    for (const Tag& tag : table.tags()) {
        positions_of(table.records(tag));
    }
}

// GoogleTest makes a new fixture object for each test, so no test sees the files that another one
// has damaged.
class DamagedTable : public testing::Test {
protected:
    void create() const {
        // The table is closed when this method returns, before a test touches the files. The tests
        // rely on the two prices 1.5 and 2.5, whose text they look for in the table and its index,
        // so new values here mean new patches there.
        Table table = create_parts(path_);
        table.append_all(
            std::vector{part(table, "1", 1.5, "Notiz"), part(table, "2", 2.5, "Notiz")});
    }

    void cut(std::string_view name, std::size_t size) const {
        platform::File::open(folder_ / name, Access::shared).truncate(size);
    }

    // Must stay the first member, because both paths below are built from it and members are
    // initialized in the order of their declaration.
    TemporaryFolder folder_;
    Path path_ = folder_ / "PARTS.DBF";
    Path index_ = folder_ / "PARTS.CDX";
};

TEST_F(DamagedTable, GivesAnErrorThatNamesTheFile) {
    using enum ErrorNumber;
    // Index pages have 512 bytes, so 1536 is where page 3 begins and 2560 page 5, counted from 0.
    // In the last case the final four bytes, 00 00 0A 00, are the child's offset with the high
    // byte first: 10 * 256 = 2560, the very place the node is written to. A walk that trusted it
    // would go round for ever.
    const struct {
        std::string_view file;
        std::size_t offset;
        // Bytes that contain a zero need the `sv` suffix. A plain literal would end at the first
        // zero, so "\0\0" would arrive empty and cut the file instead of patching it.
        std::string_view bytes;  // none: the file ends there
        ErrorNumber error;
    } cases[] = {
        {"PARTS.DBF", 0, "", table_damaged},
        {"PARTS.DBF", 0, "PK", table_damaged},
        {"PARTS.DBF", 100, "", table_damaged},
        {"PARTS.DBF", 430, "", table_damaged},
        {"PARTS.DBF", 4, "\xFF\xFF\xFF\xFF", table_damaged},
        {"PARTS.DBF", 10, "\x07", table_damaged},
        {"PARTS.DBF", 32 + 11, "?", table_damaged},
        {"PARTS.FPT", 0, "", memo_damaged},
        {"PARTS.FPT", 6, "\0\0"sv, memo_damaged},
        {"PARTS.FPT", 580, "", memo_damaged},
        {"PARTS.FPT", 516, "\xFF\xFF\xFF\xFF", memo_damaged},
        {"PARTS.CDX", 0, "", index_damaged},
        {"PARTS.CDX", 2560, "", index_damaged},
        {"PARTS.CDX", 1536, "\x01", index_damaged},
        {"PARTS.CDX", 2562, "\xFF\xFF", index_damaged},
        {"PARTS.CDX", 2560 + 24, "\x09", index_damaged},
        // An interior node that is its own child.
        {"PARTS.CDX", 2560,
         "\1\0\1\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFzzzzzzzzzzzz\0\0\0\1\0\0\x0A\0"sv, index_damaged},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that the damage of one case does not add to that of the
        // next.
        create();
        c.bytes.empty() ? cut(c.file, c.offset) : patch(folder_ / c.file, c.offset, c.bytes);
        // The message must contain the name of the damaged file, not just that of the table that
        // was opened. Damage to PARTS.CDX has to name PARTS.CDX.
        EXPECT_THAT([&] { read_everything(path_); },
                    testing::Throws<Error>(testing::AllOf(
                        testing::Property(&Error::number, c.error),
                        testing::Property(&Error::what, HasSubstr(std::string(c.file))))))
            << c.file << " " << c.offset;
    }
    create();
    platform::remove_file(folder_ / "PARTS.FPT");
    // No record is read here: opening alone must notice that the memo file is gone.
    EXPECT_EQ(error_of([&] { Table::try_open(path_, Access::shared); }), memo_damaged);
}

TEST_F(DamagedTable, ThatWasCutTakesNoAppend) {
    for (const auto& [file, error] : {std::pair("PARTS.DBF", ErrorNumber::table_damaged),
                                      std::pair("PARTS.FPT", ErrorNumber::memo_damaged)}) {
        create();
        cut(file, 430);
        // Taken after the cut, so the comparison asks that the refused append neither lengthens
        // nor mends the shortened file.
        const std::string before = platform::read_file(folder_ / file);
        // Opening stands outside `error_of` and must succeed; the error may come only from the
        // append.
        Table table = Table::open(path_, Access::shared);
        EXPECT_EQ(error_of([&] { table.append(part(table, "3", 0, "Notiz")); }), error);
        EXPECT_EQ(platform::read_file(folder_ / file), before);
    }
}

TEST_F(DamagedTable, ATagThatWeCannotComputeRefusesWhatConcernsItBeforeAByteChanges) {
    // One function that we do not know, and one that does not give the stored keys.
    for (const std::string_view expression : {"KLANG(NR)", "\"x\"+NR   "}) {
        create();
        // Both expressions have nine characters, as `UPPER(NR)` has, the second one thanks to its
        // trailing spaces. So nothing behind the expression moves and the index stays well formed
        // apart from it.
        patch(index_, "UPPER(NR)", expression);
        const auto before = contents_of(path_);
        EXPECT_EQ(error_of([&] { Table::open(path_, Access::exclusive).pack(); }),
                  ErrorNumber::index_not_computable);
        Table table = Table::open(path_, Access::shared);
        // These three writes concern the key of the spoiled tag, as they add a record, change NR
        // or delete a record.
        const std::function<void()> writes[] = {
            [&] { table.append(part(table, "3", 0, "neu")); },
            [&] { table.update(1, [&](Record& r) { r.assign(part(table, "3", 0, "neu")); }); },
            [&] { table.remove(1); }};
        for (const auto& write : writes) {
            EXPECT_EQ(error_of(write), ErrorNumber::index_not_computable) << expression;
        }
        EXPECT_TRUE(contents_of(path_) == before);
        // The spoiled tag depends on NR alone, so a new price leaves its key as it is, and this
        // update must go through on the same table.
        EXPECT_TRUE(table.update(1, [](Record& record) { record.set_number("PREIS", 9); }));
    }
}

TEST_F(DamagedTable, KeysWithADecimalCommaAreKeptUpWithOne) {
    create();
    Table::open(path_, Access::exclusive).add_tag({"TEXT", "STR(PREIS,4,1)"});
    // The keys are " 1.5" and " 2.5". A leaf stores them from the end of its page towards the
    // front and leaves out what a key shares with the one before it, here the leading space. So
    // the file holds "2.5" followed by " 1.5", which is the text to look for.
    patch(index_, "2.5 1.5", "2,5 1,5");
    Table table = Table::open(path_, Access::shared);
    table.append(part(table, "3", 3.5));
    // The new key must be built with the comma of the stored ones. Had it been stored as " 3.5",
    // this search would not lead to record 3.
    EXPECT_EQ(table.find(*table.find_tag("TEXT"), " 3,5")->position(), 3);
}

TEST_F(DamagedTable, TheCheckFindsBrokenRulesAndStaleKeys) {
    const auto root_of_first_tag = [](const Path& index) {
        // The root's offset is stored with its low byte first, and that byte is left out because
        // pages begin at multiples of 512. Stored bytes 00 0A 00 give 10 * 256 = 2560.
        const std::string bytes = platform::read_file(index).substr(1536, 3);
        return static_cast<unsigned char>(bytes[1]) * 256U +
               static_cast<unsigned char>(bytes[2]) * 65536U;
    };
    const Path index = folder_ / "DEEP.CDX";
    // The cases are functions because the root can be looked up only once the copy exists. The
    // last one hits a record: behind a header of 488 bytes and 200 records of 156 bytes comes
    // record 201, whose first byte is the deletion mark, so the patch lands at byte 100 of its
    // fields. The keys then no longer fit the record.
    const std::pair<std::function<void()>, std::string_view> cases[] = {
        {[&] { patch(index, root_of_first_tag(index), "\0"sv); }, "Wurzelkennzeichen"},
        {[&] { patch(index, root_of_first_tag(index) + 8, "\0"sv); }, "falsch verkettet"},
        {[&] { patch(index, root_of_first_tag(index) + 12, "\x01"); }, "passt nicht"},
        {[&] { patch(index, 4, "\x00\x04\0\0"sv); }, "freien Seiten"},
        {[&] { patch(folder_ / "DEEP.DBF", 488 + 200 * 156 + 1 + 100, "?"); }, "Satz 201"},
    };
    for (const auto& [spoil, finding] : cases) {
        // A fresh copy undoes the damage of the case before.
        const Path path = copy_table(fixture("tables\\deep\\DEEP.DBF"), folder_.path());
        spoil();
        EXPECT_THAT(Table::open(path, Access::read_only).check_indexes(),
                    testing::Contains(HasSubstr(std::string(finding))));
    }
}

TEST_F(DamagedTable, TheCheckNamesTheTagsThatItCouldNotCompute) {
    create();
    Table::open(path_, Access::exclusive).add_tag({"ZAHL", "BINTOC(PREIS,1)"});
    // The order matters: ZAHL is added while both prices still fit into one byte, and only then
    // are the files spoiled. The new price is as wide as the old one, so the record keeps its
    // length.
    patch(index_, "UPPER(NR)", "KLANG(NR)");
    // A price that one byte cannot hold, which no write of ours would have stored.
    patch(path_, "    2.50", "  999.00");
    const auto findings = Table::open(path_, Access::read_only).check_indexes();
    EXPECT_THAT(findings,
                testing::Contains(HasSubstr(std::string("'DA' wurde nicht geprüft"_1252))));
    EXPECT_THAT(findings, testing::Contains(testing::AllOf(
                              HasSubstr(std::string("'ZAHL' wurde nicht geprüft"_1252)),
                              HasSubstr("Satz 2"))));
    // The tag on PREIS can be computed, but it still holds the key for 2.50 while the record now
    // says 999.00.
    EXPECT_THAT(findings, testing::Contains(HasSubstr(std::string(
                              "Satz 2 steht nicht richtig im Schlüssel 'PREIS'"_1252))));
}

// Any exception but an `Error`, a crash or an endless loop fails this.
TEST_F(DamagedTable, RandomDamageGivesErrorsAndNothingWorse) {
    // Without a seed the generator starts from its fixed default, so a failing round comes back on
    // the next run.
    std::mt19937 random;
    int errors = 0;
    for (int round = 0; round < 300; ++round) {
        const Path path =
            copy_table(round % 3 == 0 ? fixture("tables\\deep\\DEEP.DBF") : office_table("DATA015"),
                       folder_.path());
        const std::vector<Path> files = files_of_table(path);
        // Of the four equally likely numbers, 2 and 3 both pick the third file, which is therefore
        // spoiled in about half of the rounds. The table must have at least three files.
        const Path& file = files[std::min<std::size_t>(random() % 4, 2)];
        std::string bytes = platform::read_file(file);
        // The damage grows with the file: one of 50,000 bytes gets between 1 and 51 changes.
        for (std::size_t count = 1 + random() % (bytes.size() / 1000 + 1); count > 0; --count) {
            // The bytes that steer are at the front of the pages.
            bytes[(random() % 400 * 512 + random() % (count % 2 == 0 ? 32 : 512)) % bytes.size()] =
                static_cast<char>(random());
        }
        platform::write_file(file, bytes);
        errors += error_of([&] { read_everything(path); }) != ErrorNumber::none ? 1 : 0;
        // The result is ignored, since a damaged table may take these writes or refuse them.
        error_of([&] {
            Table table = Table::open(path, Access::shared);
            table.check_indexes();
            for (RecordNumber position = 1; position < 12; ++position) {
                table.append(table.read(position));
                table.update(position, [&](Record& record) { record.assign(table.read(12)); });
            }
        });
    }
    // Some damage hits bytes that reading does not mind, so not every round has to fail. The bound
    // makes sure that the damage reaches something that matters at all.
    EXPECT_GT(errors, 30);
}

}  // namespace
}  // namespace zodovez::test
