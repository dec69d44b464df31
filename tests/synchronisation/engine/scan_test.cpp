/*
 * Checks two building blocks of an exchange: the positions that a scan reports as changed, and the
 * numbers given to keys. The fixture builds an office with three articles and renews one journal
 * for each of two station folders. Both journals are scanned with the same run, so a change must
 * reach one station even when the other has been scanned already.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sample/office.h"
#include "support/site.h"
#include "synchronisation/journal/key_numbers.h"
#include "synchronisation/journal/scan.h"

namespace zodovez::synchronisation {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// One run of the head office for two stations, whose journals both know the articles as they are.
class ScanForStations : public testing::Test {
protected:
    ScanForStations() {
        site.context.pace = 0;
        sample::make_office(site.context.folder, {.customers = 0, .articles = 3, .suppliers = 0});
        journals.reserve(2);
        for (const Path& folder : {site / "STATION1", site / "STATION2"}) {
            renew_journal(run, folder);
            journals.emplace_back(folder);
        }
    }

    Changes scan(const Journal& journal) {
        return remote_sync(run, journal, "DATA003", {}).value();
    }
    Table articles() { return Table::open(site / "DATEN\\DATA003.DBF", Access::shared); }

    // Must stay above run, which is built from its context, as members are constructed in the
    // order of their declaration.
    test::Site site;
    synchronisation::Run run{site.context, Side::head_office};
    std::vector<Journal> journals;
};

TEST_F(ScanForStations, EachSeesWhatChangedAfterTheScanBeforeIt) {
    EXPECT_THAT(scan(journals[0]).positions, IsEmpty());
    articles().update(2, [](Record& article) { article.set_number("VKNETTO1", 47.11); });
    EXPECT_THAT(scan(journals[1]).positions, ElementsAre(2));

    Table table = articles();
    table.append(sample::invented_record(table, 3));
    table.update(1, [](Record& article) { article.set_text("ARTNOTIZEN", "neu"); });
    // For this journal article 2 changed after its last scan, 1 was edited just now, and the
    // appended record follows the three old ones as 4.
    EXPECT_THAT(scan(journals[0]).positions, ElementsAre(1, 2, 4));
    // Article 2 was reported to this journal before and comes again, so a scan alone does not
    // settle a change.
    EXPECT_THAT(scan(journals[1]).positions, ElementsAre(1, 2, 4));
}

TEST(KeyNumbers, FindsEachKeyInAnyOrderOfQuestions) {
    KeyNumbers keys(2);
    // A2 comes twice and keeps number 1. Numbers count distinct keys from 0, so B1 gets 3 and B10
    // gets 4.
    for (const char* key : {"A1", "A2", "A3", "A2", "B1", "B10"}) {
        keys.insert(key);
    }
    // In order, with a gap, backwards, unknown, and one that begins like another.
    const struct {
        const char* key;
        std::optional<std::size_t> number;
    } questions[] = {{"A1", 0}, {"A2", 1}, {"B1", 3}, {"A3", 2},  {"B", {}},
                     {"A2", 1}, {"A1", 0}, {"A2", 1}, {"B10", 4}, {"B1", 3}};
    for (const auto& [key, number] : questions) {
        EXPECT_EQ(keys.find(key), number) << key;
    }
    // The same, each key asked for in two pieces, split anywhere.
    for (const auto& [key, number] : questions) {
        const std::string_view whole = key;
        for (std::size_t split = 0; split <= whole.size(); ++split) {
            // Either piece may be empty: B10 is asked for as nothing and B10, B and 10, B1 and 0,
            // B10 and nothing.
            EXPECT_EQ(keys.find(whole.substr(0, split), whole.substr(split)), number) << key;
        }
    }
    EXPECT_EQ(keys.find("C1"), std::nullopt);
    // An insertion after searches takes the next number, 5, and leaves the earlier ones as they
    // were.
    keys.insert("C1");
    EXPECT_EQ(keys.find("B10"), 4U);
    EXPECT_EQ(keys.find("C1"), 5U);
}

}  // namespace
}  // namespace zodovez::synchronisation
