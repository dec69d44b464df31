/*
 * Checks the common procedures for waiting, files, records and settings. The fixture derives from
 * `test::Site`, so tests use its `context`, `clock` and `ui` as their own members and read the
 * time waited from `clock.slept`.
 */
#include <gmock/gmock.h>

#include "common/files.h"
#include "common/messages.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/waits.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "support/site.h"

namespace zodovez {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using platform::write_file;

class Common : public testing::Test, protected test::Site {};

TEST_F(Common, TheSecondsClockSitsOutMidnight) {
    // Midnight before 3 January counts as 86400. Two seconds before it the result is already
    // 86402, a moment of the new day.
    clock.time = {Date(2000, 1, 3), 9'500};
    EXPECT_EQ(seconds2000(context), 86410);
    clock.time = {Date(2000, 1, 2), 86'398'000};
    EXPECT_EQ(seconds2000(context), 86402);
}

TEST_F(Common, ThePaceScalesPausesButNotWaitsForOthers) {
    warte(context, 300);
    EXPECT_EQ(clock.slept, 121s);
    EXPECT_GT(ui.repaints, 1000U);

    // At pace 0 `warte` adds nothing, so the step from 121 to 122 seconds comes from
    // `wait_for_others` alone.
    context.pace = 0;
    warte(context, 5);
    wait_for_others(context, 1s);
    EXPECT_EQ(clock.slept, 122s);
}

// A part that is zero is left out, and 1 takes the singular: 125 is 2 times 60 plus 5.
TEST(Countdown, NamesMinutesAndSeconds) {
    const struct {
        int seconds;
        std::string_view text;
    } cases[] = {
        {0, ""},
        {1, "1 Sekunde"},
        {60, "1 Minute"},
        {61, "1 Minute und 1 Sekunde"},
        {125, "2 Minuten und 5 Sekunden"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countdown_text(c.seconds), c.text);
    }
}

TEST(LoopGuard, FiresOneCallBeforeItsLimit) {
    LoopGuard guard(1000);
    // Starts at 1 because the call that ends the loop is not counted in its body.
    int calls = 1;
    while (!guard.notenddo()) {
        ++calls;
    }
    EXPECT_EQ(calls, 999);
}

TEST_F(Common, TheDetailsLineDropsItsCode) {
    // The code goes together with the blank behind it, but a text without a code keeps its outer
    // blanks.
    for (const char* text : {"[403] Es liegen neue Daten vor...", "[301]", " ohne Code "}) {
        intern_meldung(context, text);
    }
    EXPECT_THAT(ui.details, testing::ElementsAre("Es liegen neue Daten vor...", "", " ohne Code "));
}

TEST_F(Common, DeletingTakesWildcardsAndReadOnlyFiles) {
    for (const char* name : {"A.SYN", "b.syn", "C.DBF"}) {
        write_file(context.folder / name, "");
        setreadonly(context.folder / name, true);
    }
    // The pattern ignores case and the read-only mark is no obstacle. A missing file counts as
    // deleted, without any waiting.
    EXPECT_TRUE(delete_file(context, context.folder / "*.SYN"));
    EXPECT_TRUE(delete_file(context, context.folder / "MISSING"));
    EXPECT_THAT(platform::list_files(context.folder),
                testing::ElementsAre(context.folder / "C.DBF"));
    EXPECT_EQ(clock.slept, 0s);
}

TEST_F(Common, NumberedFoldersHaveThreeDigits) {
    const Path prefix = context.folder / "SYNCDATA\\MAIL";
    // Four digits, zero and letters do not count as a numbered folder.
    for (const char* number : {"0001", "000", "ABC"}) {
        platform::make_folders(prefix.with_suffix(number));
    }
    EXPECT_FALSE(check_ordner_bis_999(prefix));
    platform::make_folders(prefix.with_suffix("999"));
    EXPECT_TRUE(check_ordner_bis_999(prefix));
}

TEST_F(Common, ASizeChangeIsSeenOnce) {
    SizeWatch watch;
    const Path file = context.folder / "A.TXT";
    write_file(file, "1");
    // The first look has nothing to compare with and reports no change. Each look remembers the
    // size for the next.
    EXPECT_FALSE(watch.change_filesize(file));
    write_file(file, "12");
    EXPECT_TRUE(watch.change_filesize(file));
    EXPECT_FALSE(watch.change_filesize(file));
}

TEST_F(Common, AKeyNumberIsFoundWholeAndNotAsABeginning) {
    Table customers = sample::create_table(context.folder, "DATA001");
    Record record = customers.blank_record();
    for (const char* number : {"121", "120", "12"}) {
        // Runs before each append, so "12" is looked for in an empty table and then beside 121 and
        // 120. It is added last, as record 3.
        EXPECT_FALSE(exist_nummer_in_db(customers, "12"));
        record.set_text("KUNDNR", number);
        customers.append(record);
    }
    EXPECT_EQ(exist_nummer_in_db(customers, " 12 "), 3U);
    // `record` still holds the values appended last, so it equals record 3 and differs from record
    // 2.
    EXPECT_FALSE(check_scatter_change(customers.read(3), record));
    EXPECT_TRUE(check_scatter_change(customers.read(2), record));
}

TEST_F(Common, SettingsFallBackToTheWindowsFolder) {
    write_file(context.folder / "JOXFAKT.INI",
               "first=1\r\nBig=2\r\nland= D \r\narteuro=.t.x\r\nempty=\r\nlast=9");
    // Made before JOXWORK.INI exists, yet it finds that file later, so an earlier miss is not
    // final.
    Settings settings(context);
    EXPECT_EQ(settings.text("first"), "");
    write_file(context.windows.folder / "JOXWORK.INI", "\r\nfirst=work\r\nempty=work\r\n");

    // `first` on the opening line of JOXFAKT.INI is not found and comes from JOXWORK.INI. The
    // empty entry does count as found, so "work" does not replace it. `LAND` finds `land`, but
    // `Big` finds nothing.
    const struct {
        std::string_view key;
        std::variant<std::string, bool> value;
    } cases[] = {
        {"first", "work"s}, {"Big", ""s},   {"LAND", " D "s},
        {"arteuro", true},  {"empty", ""s}, {"last", "9"s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.read_init(c.key), c.value) << c.key;
    }
    settings.change("land", "A");
    EXPECT_EQ(settings.text("land"), "A");
}

}  // namespace
}  // namespace zodovez
