#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/folders.h"
#include "synchronisation/journal/journal.h"

namespace zodovez::synchronisation {
namespace {

JournalRow row_of(std::string_view id, std::string_view checksum) {
    return {"DATA003", std::string(id), concat("N", id), std::string(checksum), {}};
}

/// Every record of the journal by its place: id and checksum, or "deleted".
std::map<RecordNumber, std::string> rows_in(const Path& folder) {
    std::map<RecordNumber, std::string> rows;
    const Table table = Table::open(journal_path(folder), Access::read_only);
    for (const Record& record : table.records(Deleted::shown)) {
        rows[record.position()] =
            record.deleted() ? "deleted"
                             : concat(record.trimmed("EINMALID"), "=", record.trimmed("CHECKSUM"));
    }
    return rows;
}

class JournalWrites : public testing::Test {
protected:
    JournalWrites() {
        Journal::create(folder.path());
        std::vector<JournalRow> rows;
        for (int row = 1; row <= 8; ++row) {
            rows.push_back(row_of(std::to_string(row), "1"));
        }
        Journal(folder.path()).write(rows);
        // A row that another program deleted keeps its place and stays deleted.
        Table::open(journal_path(folder.path()), Access::exclusive).remove(3);
    }

    test::TemporaryFolder folder;
};

TEST_F(JournalWrites, ChangingMostRowsKeepsEveryPlaceAndMeaning) {
    {
        Journal journal(folder.path());
        // Three of eight change, two are new, and one of these comes twice: its last row counts.
        journal.write({{row_of("1", "2"), row_of("9", "2"), row_of("5", "2"), row_of("10", "2"),
                        row_of("9", "3"), row_of("8", "2")}});
        EXPECT_EQ(journal.find("DATA003", "9")->position, 9U);
        EXPECT_EQ(journal.find("DATA003", "9")->checksum, "3");
        EXPECT_EQ(platform::list_files(folder.path()).size(), 1U);
    }
    const std::map<RecordNumber, std::string> expected = {
        {1, "1=2"}, {2, "2=1"}, {3, "deleted"}, {4, "4=1"}, {5, "5=2"},
        {6, "6=1"}, {7, "7=1"}, {8, "8=2"},     {9, "9=3"}, {10, "10=2"}};
    EXPECT_EQ(rows_in(folder.path()), expected);

    // Then a single change goes in its place, and the index is whole again.
    {
        Journal journal(folder.path());
        EXPECT_EQ(journal.find("DATA003", "9")->position, 9U);
        EXPECT_EQ(journal.find("DATA003", "3"), nullptr);
        journal.write({{row_of("4", "5")}});
        EXPECT_EQ(journal.find("DATA003", "4")->checksum, "5");
    }
    EXPECT_EQ(rows_in(folder.path()).at(4), "4=5");
    Table table = Table::open(journal_path(folder.path()), Access::exclusive);
    table.use_index(folder / "SYNCINFO.NDX", "INDEXFELD");
    EXPECT_TRUE(table.check_indexes().empty());
    EXPECT_EQ(table.record_count(), 10U);
}

}  // namespace
}  // namespace zodovez::synchronisation
