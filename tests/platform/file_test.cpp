/*
 * Exercises file access on a real temporary folder: sharing between openings, byte locks, names in
 * any letter case, entries, appending, and folders with a substitute. Each test starts with a
 * fresh DATA.DBF that holds "old", so that a refused operation can be told by the content it left.
 * Openings and locks end with their scope, and the blocks inside the tests set when that happens.
 */
#include "platform/file.h"

#include <gmock/gmock.h>

#include <thread>

#include "base/text.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "support/expect_error.h"
#include "support/folders.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;
using test::error_of;

std::vector<std::string> names(const std::vector<Path>& paths) {
    std::vector<std::string> result;
    for (const Path& path : paths) {
        result.push_back(path.name());
    }
    return result;
}

class Files : public testing::Test {
protected:
    Files() { write_file(path, "old"); }

    test::TemporaryFolder folder;
    Path path = folder / "DATA.DBF";
};

TEST_F(Files, AnExclusiveOpeningToleratesNoOther) {
    {
        const File reader = File::open(path, Access::read_only);
        EXPECT_TRUE(File::try_open(path, Access::shared));
        // Creation::anew must not empty the file before the opening is known to succeed: the
        // reader still finds "old" afterwards.
        EXPECT_EQ(error_of([&] { File::open(path, Access::exclusive, Creation::anew); }),
                  ErrorNumber::access_denied);
        EXPECT_EQ(reader.read_rest(), "old");
    }
    const File owner = File::open(path, Access::exclusive);
    EXPECT_FALSE(File::try_open(path, Access::read_only));
    // A file that is held is not an absent one, so this throws instead of answering as if there
    // were nothing to read.
    EXPECT_EQ(error_of([&] { read_file_if_present(path); }), ErrorNumber::access_denied);
    EXPECT_EQ(error_of([&] { read_file(folder / "NO\\SUCH"); }), ErrorNumber::file_missing);
}

TEST_F(Files, AnOpeningKnowsWhetherItsNameStillLeadsToIt) {
    {
        const File reader = File::open(path, Access::shared);
        EXPECT_TRUE(reader.still_named());
        // Windows keeps the name of a file that is open.
        if (remove_file(path)) {
            write_file(path, "new");
            EXPECT_FALSE(reader.still_named());
        }
    }
    // Whichever way the removal went, a file of this name exists here and its earlier opening is
    // closed, so it can be opened exclusively.
    File owner = File::open(path, Access::exclusive);
    EXPECT_TRUE(owner.still_named());
    EXPECT_TRUE(owner.close_and_remove());
    EXPECT_FALSE(file_exists(path));
}

TEST_F(Files, LocksBelongToTheOpeningAndEndWithTheirGuard) {
    const File first = File::open(path, Access::shared);
    const File second = File::open(path, Access::shared);
    constexpr ByteRange header{0x7FFFFFFE, 1};
    {
        // The range ends before 0x77FFFFFF + 0x08000000 = 0x7FFFFFFF, so the header byte at
        // 0x7FFFFFFE is its last. It lies far behind the three bytes of content, which therefore
        // stay readable.
        const auto whole = ByteLock::take(first, {0x77FFFFFF, 0x08000000}, LockKind::exclusive);
        ASSERT_TRUE(whole);
        EXPECT_EQ(read_file(path), "old");
        EXPECT_FALSE(second.lock(header, LockKind::shared, 20ms));
    }
    const auto reading = ByteLock::take(first, header, LockKind::shared);
    EXPECT_TRUE(ByteLock::take(second, header, LockKind::shared));
    // The second opening's shared lock ended with its statement, so it is the first one's guard
    // that stands in the way.
    EXPECT_FALSE(second.try_lock(header, LockKind::exclusive));
}

TEST_F(Files, NamesAreFoundInAnyLetterCase) {
    make_folders(folder / "Daten\\Übung"_1252);
    write_file(folder / "DATEN\\üBUNG\\b.dbf"_1252, "1");
    replace_file(folder / "daten\\ÜBUNG\\B.DBF"_1252, "2");
    write_file(folder / "DATEN\\ÜBUNG\\A.DBF"_1252, "");
    write_file(folder / "DATEN\\ÜBUNG\\A.FPT"_1252, "");

    EXPECT_EQ(read_file(folder / "Daten\\Übung\\b.dbf"_1252), "2");
    // A single B.DBF shows that the replacement met the existing file despite its other spelling.
    // Upper-casing leaves open which spelling the name kept.
    EXPECT_EQ(upper(join(names(list_files(folder / "daten\\übung"_1252, "*.Dbf")), " ")),
              "A.DBF B.DBF");
    EXPECT_THAT(names(list_folders(folder.path())), testing::ElementsAre("Daten"));
    EXPECT_FALSE(remove_folder(folder / "DATEN"));
    EXPECT_TRUE(remove_tree(folder / "DATEN"));
    // A missing folder lists as empty rather than throwing.
    EXPECT_TRUE(list_files(folder / "DATEN").empty());
}

TEST_F(Files, AnEntryTellsSizeTimeAndTheReadOnlyFlag) {
    set_read_only(path, true);
    const Entry entry = entry_of(path).value();
    EXPECT_TRUE(entry.read_only);
    EXPECT_EQ(entry.size, 3U);
    EXPECT_GT(entry.modified, SystemClock().now().plus_milliseconds(-60'000));
    EXPECT_LT(entry.modified, SystemClock().now().plus_milliseconds(2'000));
    set_read_only(path, false);
    EXPECT_FALSE(entry_of(path)->read_only);
}

TEST_F(Files, AppendersDoNotOverwriteEachOther) {
    const auto append = [&](const char* piece) {
        for (int i = 0; i < 200; ++i) {
            append_to_file(path, piece);
        }
    };
    {
        // Both threads are joined at the end of this block, so the counts below see finished work.
        const std::jthread first(append, "a;");
        const std::jthread second(append, "b;");
    }
    const std::string content = read_file(path);
    EXPECT_EQ(std::ranges::count(content, 'a'), 200);
    EXPECT_EQ(std::ranges::count(content, 'b'), 200);
}

TEST_F(Files, ASystemFolderThatCannotBeWrittenGivesWayToItsSubstitute) {
    const SystemFolder open{folder / "Open", folder / "Store"};
    EXPECT_EQ(open.for_writing("A.INI"), folder / "Open\\A.INI");

    // Nothing can be made below a file, whatever rights the test has.
    const SystemFolder closed{path / "Closed", folder / "Store"};
    write_file(closed.for_writing("A.INI"), "redirected");
    EXPECT_EQ(closed.for_reading("A.INI"), folder / "Store\\A.INI");
    EXPECT_EQ(read_file(open.for_reading("A.INI")), "redirected");
    // The same call as at the start answers differently, because a copy now stands in Store.
    EXPECT_EQ(open.for_writing("A.INI"), folder / "Store\\A.INI");
}

}  // namespace
}  // namespace zodovez::platform
