/*
 * Reads the stored sample tables and compares them with expected listings, with their own indexes
 * and with copies of themselves. `tables_under` collects the tables, `listing_of_records` and
 * `listing_of_tags` turn one into tab-separated text, and `expect_all_readable` does the checks
 * that hold for a whole folder. Tests that may write work on copies in a temporary folder, so the
 * samples stay as they are. The `ForeignTables` tests run only where a further set of samples is
 * available.
 */
#include "base/decimal.h"
#include "table/tables.h"

namespace zodovez::test {
namespace {

// Goes down into subfolders by calling itself. Folders are told apart first, so one whose name
// ends in .DBF is searched and not taken for a table, and the extension is compared in upper case
// so that its spelling does not matter.
std::vector<Path> tables_under(const Path& folder) {
    std::vector<Path> tables;
    for (const platform::Entry& entry : platform::list_entries(folder)) {
        const std::string extension = upper(entry.path.extension());
        if (entry.is_folder) {
            std::ranges::copy(tables_under(entry.path), std::back_inserter(tables));
        } else if (extension == ".DBF" || extension == ".DAT") {
            tables.push_back(entry.path);
        }
    }
    return tables;
}

std::string shown(const Record& record, const Field& field) {
    const Value value = record.value(field);
    if (const auto* text = std::get_if<Text>(&value)) {
        // Backslashes are doubled before the control characters are replaced. The other way round,
        // the backslash of a new "\t" would be doubled as well, and a tab would look like a
        // backslash followed by a t.
        const std::string whole = replace_all(trim_right(*text), "\\", "\\\\");
        return replace_all(replace_all(replace_all(whole, "\t", "\\t"), "\r", "\\r"), "\n", "\\n");
    }
    // An empty date gives an empty cell, whatever the time says. Otherwise the time loses its
    // colons, so 12:30:05 is appended as 123005.
    if (const auto* moment = std::get_if<DateTime>(&value)) {
        return moment->date.empty() ? ""
                                    : moment->date.compact() + replace_all(moment->time(), ":", "");
    }
    if (field.type == FieldType::date) {
        return std::string(trim(record.date(field).compact()));
    }
    if (field.type == FieldType::logical) {
        return record.logical(field) ? "T" : "F";
    }
    // What gets here is taken for a number, so the other types have to be dealt with above. The
    // field's own count of decimals keeps trailing zeros, as in 2.50.
    return decimal_text(record.number(field), field.decimals, '.');
}

std::string listing_of_records(const Table& table) {
    std::string listing = "RECNO\tDELETED";
    for (const Field& field : table.structure().fields()) {
        listing += "\t" + field.name;
    }
    for (const Record& record : table.records(Deleted::shown)) {
        // The line break comes before each record and one more ends the listing, so a table
        // without records still gives a complete heading line.
        listing += concat("\n", std::to_string(record.position()), record.deleted() ? "\t*" : "\t");
        for (const Field& field : table.structure().fields()) {
            listing += "\t" + shown(record, field);
        }
    }
    return to_utf8(listing + "\n");
}

std::string listing_of_tags(const Table& table) {
    std::string listing = "TAG\tKEY\tFOR\tOPTIONS\tRECORDS\n";
    for (const Tag& tag : table.tags()) {
        std::vector<std::string> positions;
        // Positions stand in the order of the tag, not in stored order, so the listing shows a
        // wrong sorting as well as a missing key.
        for (const RecordNumber position : positions_of(table.records(tag, Deleted::shown))) {
            positions.push_back(std::to_string(position));
        }
        listing += concat(tag.name, "\t", tag.key, "\t", tag.filter, "\t",
                          tag.descending ? "descending" : "", tag.unique ? "unique" : "", "\t",
                          join(positions, " "), "\n");
    }
    return listing;
}

void expect_all_readable(const Path& folder, std::size_t count) {
    const std::vector<Path> tables = tables_under(folder);
    // Without the count, a folder in which nothing is found would pass, as the loop would have
    // nothing to check.
    EXPECT_EQ(tables.size(), count);
    for (const Path& path : tables) {
        const Table table = Table::open(path, Access::read_only);
        // One line for the heading and one for each record, deleted ones included: three records
        // give four line breaks. This holds because `shown` replaces the line breaks inside texts.
        EXPECT_EQ(std::ranges::count(listing_of_records(table), '\n'), table.record_count() + 1);
        // The check names the tags that it cannot hold against the records, and these are all.
        EXPECT_THAT(table.check_indexes(), testing::Each(HasSubstr("Bitmap-Index"))) << path.text();
    }
}

TEST(TableFixtures, AllReadAndHoldTheKeysThatWeCompute) {
    // The count has to follow when a table is added below this folder or taken away.
    expect_all_readable(fixture("tables"), 28);
}

TEST(TableFixtures, ReadAsAnotherImplementationSeesThemAlsoWithRebuiltTags) {
    for (const Path& original : {fixture("tables\\deep\\DEEP.DBF"), office_table("DATA001"),
                                 office_table("DATA011"), office_table("DATA015")}) {
        // Finds the listings by the name of the table: DEEP.DBF is held against DEEP.records.tsv
        // and DEEP.tags.tsv.
        const auto expected = [&](std::string_view kind) {
            return platform::read_file(
                fixture(concat("tables\\expected\\", original.stem(), kind)));
        };
        // Declared before the table, so that the table is closed before its folder goes away.
        const TemporaryFolder folder;
        Table table = Table::open(copy_table(original, folder.path()), Access::exclusive);
        EXPECT_EQ(listing_of_records(table), expected(".records.tsv"));
        EXPECT_EQ(listing_of_tags(table), expected(".tags.tsv"));

        // Up to here the listing came from the keys as they were stored; from here on it comes
        // from keys that we computed and sorted ourselves. Both must equal the same file.
        table.reindex();
        EXPECT_EQ(listing_of_tags(table), expected(".tags.tsv"));
        EXPECT_THAT(table.check_indexes(), IsEmpty());
    }
}

TEST(TableFixtures, AStandAloneIndexThatIsInStepIsUsedAsItIs) {
    const TemporaryFolder folder;
    copy_tree(fixture("tables\\journal"), folder.path());
    const std::string before = platform::read_file(folder / "SYNCINFO.NDX");
    {
        // The block closes the table before the index is read again, so that bytes written on
        // closing would show up as well.
        Table table = Table::open(folder / "SYNCINFO.DBF", Access::shared);
        const Tag& tag = table.use_index(folder / "SYNCINFO.NDX", "INDEXFELD");
        EXPECT_EQ(positions_of(table.records(tag, Deleted::shown)).size(), 100);
        for (const Record& record : table.records()) {
            // Equal positions can be asked for only because no two of these records share a key;
            // for a repeated key the search would give the same record twice.
            EXPECT_EQ(table.find(tag, record.text("INDEXFELD"))->position(), record.position());
        }
    }
    EXPECT_EQ(platform::read_file(folder / "SYNCINFO.NDX"), before);
}

TEST(TableFixtures, EveryStructureCanBeCopiedWithItsRecords) {
    const TemporaryFolder folder;
    for (const Path& path : tables_under(fixture("tables"))) {
        const Table original = Table::open(path, Access::read_only);
        Table copy = Table::create(folder / "KOPIE.DBF", original.structure());
        copy_records(original, copy);

        EXPECT_EQ(copy.structure(), original.structure()) << path.name();
        // Counts the records of the copy, which has no gaps: if record 2 of the original is
        // deleted, its record 3 is record 2 of the copy. The count at the end shows that nothing
        // else was copied.
        RecordNumber position = 0;
        for (const Record& record : original.records()) {
            const Record copied = copy.read(++position);
            for (const Field& field : original.structure().fields()) {
                ASSERT_EQ(copied.value(field), record.value(field)) << path.name() << field.name;
            }
        }
        EXPECT_EQ(copy.record_count(), position);
    }
}

class ForeignTables : public testing::Test {
protected:
    void SetUp() override {
        // Where the samples are missing, the skip leaves `SetUp` early and GoogleTest does not run
        // the test body.
        const auto samples = foreign_sample("tables\\foreign");
        if (!samples) {
            GTEST_SKIP() << "ZODOVEZ_FOREIGN_SAMPLES is not set";
        }
        copy_tree(*samples, folder_.path());
    }

    TemporaryFolder folder_;
};

TEST_F(ForeignTables, ReadAndHoldTheKeysThatWeCompute) {
    expect_all_readable(folder_.path(), 4);
    // The check passes over tags that it cannot compute, whereas a search throws.
    const Table table = Table::open(folder_ / "collated\\fb2p_dbf.dbf", Access::read_only);
    for (const Tag& tag : table.tags()) {
        // Only tags whose key is a plain field can be searched with that field's value; those with
        // a longer expression are passed over.
        if (const Field* field = table.structure().find(tag.key)) {
            const Record first = table.records(tag).record();
            // The first record in the order of the tag must also be the one found, even where
            // several records share its key.
            EXPECT_EQ(table.find(tag, first.value(*field))->position(), first.position())
                << tag.name;
        }
    }
}

TEST_F(ForeignTables, FieldsOfVariableLengthAreCopiedButNotWritten) {
    Table original = Table::open(folder_ / "collated\\fb2p_free.dbf", Access::shared);
    // Refused although the table was opened for shared writing: the reason lies in its fields, not
    // in the access.
    EXPECT_EQ(error_of([&] { original.remove(1); }), ErrorNumber::read_only);

    Table copy = Table::create(folder_ / "KOPIE.DBF", original.structure());
    copy_records(original, copy);
    // Only the copy is trimmed, as its text may be padded to the width of the field.
    EXPECT_EQ(copy.read(1).trimmed("VAR_CHAR"), original.read(1).text("VAR_CHAR"));
    EXPECT_EQ(copy.read(1).number("MONEDA"), original.read(1).number("MONEDA"));
}

TEST_F(ForeignTables, CandidateAndBitmapTagsRefuseOnlyWhatConcernsThem) {
    Table table = Table::open(folder_ / "collated\\fb2p_dbf.dbf", Access::shared);
    const auto before = contents_of(table.path());
    EXPECT_EQ(error_of([&] { table.remove(1); }), ErrorNumber::index_not_computable);
    EXPECT_EQ(error_of([&] { table.append(table.read(1)); }), ErrorNumber::index_not_computable);
    // Gives record 1 the age of record 2, which the tag on EDAD must not hold twice.
    const auto repeat_age = [&](Record& r) { r.set_number("EDAD", table.read(2).number("EDAD")); };
    EXPECT_EQ(error_of([&] { table.update(1, repeat_age); }), ErrorNumber::duplicate_key);
    EXPECT_TRUE(contents_of(table.path()) == before);

    // The name concerns neither the tag on EDAD nor NOTDELETED, so this write must pass where the
    // ones above were refused.
    EXPECT_TRUE(table.update(1, [](Record& r) { r.set_text("NOMBRE", "Größe"_1252); }));
    // `ElementsAre` with one matcher asks for exactly one finding, so the keys of the other tags
    // must be right after the update.
    EXPECT_THAT(table.check_indexes(),
                ElementsAre(HasSubstr(std::string("'NOTDELETED' wurde nicht geprüft"_1252))));
}

}  // namespace
}  // namespace zodovez::test
