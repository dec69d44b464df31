/*
 * Pins how IdJournal issues ids that stay unique among the programs of a folder. ENR.DAT holds the
 * issued ids, parted by semicolons, and the journals of the folder share it. A journal on its own
 * takes its id from the clock; in quick succession, or when that id is taken, it issues other
 * numbers. record adds ids that are given to it.
 */
#include <set>
#include <thread>

#include "mailer/mail_site.h"

namespace zodovez::mailer {
namespace {

TEST(Ids, OneOnItsOwnIsTheClock) {
    const struct {
        int milliseconds;
        // An id is the date, the time and the seconds since midnight to two decimals without the
        // point: 37,800.126 s round to 37800.13 and give 3780013, while 0.05 s gives 005.
        std::string_view id;
    } cases[] = {{50, "14032024000000005"},
                 {1'250, "14032024000001125"},
                 {37'800'126, "140320241030003780013"}};
    MailSite site;
    std::string journal;
    for (const auto& c : cases) {
        site.clock.time.milliseconds = c.milliseconds;
        EXPECT_EQ(site.ids.einmal_nummer(), c.id);
        journal += concat(c.id, ";");
    }
    EXPECT_EQ(site.text_of("ENR.DAT"), journal);
}

TEST(Ids, InBulkTheyCountOnFromARandomStartWithoutWaiting) {
    std::set<std::string> starts;
    for (int sites = 0; sites < 3; ++sites) {
        MailSite site;
        site.ids.einmal_nummer();
        // Two hundredths later the clock would offer a new id, but the journal counts on from a
        // random seven-digit number, which goes from 9,999,999 to 0.
        site.clock.time.milliseconds += 20;
        const std::string first = site.ids.einmal_nummer();
        const std::string second = site.ids.einmal_nummer();

        EXPECT_EQ(first.size(), 21U);
        EXPECT_EQ(first.substr(0, 14), "14032024103000");
        EXPECT_EQ(std::stoi(second.substr(14)), (std::stoi(first.substr(14)) + 1) % 10'000'000);
        EXPECT_EQ(site.clock.slept.count(), 0);
        starts.insert(first);
    }
    EXPECT_GT(starts.size(), 1U);
}

TEST(Ids, RecordedOneIsNotIssuedWhereverItStands) {
    const std::string taken = "140320241030003780000";
    std::string up_to_block_end;
    // Stops at 262,134 characters, so the id that follows has 10 characters before the 256 KiB
    // mark and 11 behind it, where a search block by block could miss it.
    while (up_to_block_end.size() < 256 * 1024 - 10) {
        up_to_block_end += "7;";
    }
    for (const auto& journal : {taken + ";1;", "1;" + taken, up_to_block_end + taken + ";"}) {
        MailSite site;
        platform::write_file(site / "ENR.DAT", journal);
        const std::string id = site.ids.einmal_nummer();
        EXPECT_NE(id, taken);
        EXPECT_EQ(site.text_of("ENR.DAT"),
                  concat(journal, journal.ends_with(';') ? "" : ";", id, ";"));
    }
}

TEST(Ids, ProgramsOfOneFolderSeeEachOthers) {
    MailSite site;
    constexpr std::size_t rounds = 300;
    // Each new journal begins by wanting the clock's id.
    const auto issue = [&] {
        for (std::size_t i = 0; i < rounds; ++i) {
            IdJournal(site.context).einmal_nummer();
        }
    };
    std::thread other(issue);
    issue();
    other.join();

    const std::string journal = site.text_of("ENR.DAT");
    const auto ids = split(journal, ";");
    // 600 different ids and the empty piece behind the last semicolon make 601; an id issued twice
    // would lower the number.
    EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 2 * rounds + 1);
}

TEST(Ids, RecordingAddsOnlyWhatIsMissing) {
    MailSite site;
    site.ids.record(std::vector<std::string>{"12"});
    platform::append_to_file(site / "ENR.DAT", "345;");
    // Only 34 is new. It is the beginning of 345, so whole entries have to be compared; the empty
    // id is skipped and the second 34 is not written again.
    site.ids.record(std::vector<std::string>{"345", "34", "12", "", "34"});
    EXPECT_EQ(site.text_of("ENR.DAT"), "12;345;34;");
}

TEST(Ids, AreIssuedAlthoughTheJournalCannotBeWritten) {
    MailSite site;
    const auto held =
        platform::File::open(site / "ENR.DAT", Access::exclusive, platform::Creation::anew);
    const std::string first = site.ids.einmal_nummer();
    EXPECT_TRUE(is_digits(first));
    // The file cannot hold the first id, so the journal has to remember it itself.
    EXPECT_NE(site.ids.einmal_nummer(), first);
}

}  // namespace
}  // namespace zodovez::mailer
