/*
 * Checks the error log through a fresh `test::Site` for each case: an error is logged directly or
 * thrown inside `attempt`, then the log, the remembered error number or the warnings shown are
 * read back.
 */
#include "common/error_log.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/site.h"

namespace zodovez {
namespace {

using testing::SizeIs;

constexpr auto failure = ErrorNumber::read_failed;

// Splitting leaves one piece more than there are marks, so an empty log counts as 0. A message
// must not contain the mark itself.
std::size_t records_in(const test::Site& site) {
    return split(site.logged(), "Meldung:").size() - 1;
}

// The result is the line of the `log_error` call, so the `return` has to stay directly below it.
// The function name also matters, as the record shows it in capitals.
int lade_daten(Context& context) {
    log_error(context, failure, "Datei\r\nfehlt");
    return __LINE__ - 1;
}

TEST(ErrorLog, ARecordHasFiveLinesInTheProgramsStyle) {
    test::Site site;
    site.context.log.style = {.file = "A.LOG", .on_drive_c = true, .before_number = "6.01/Nr.:"};
    const int line = lade_daten(site.context);
    // The line break inside the message turns into two blanks, which keeps the record at its five
    // lines.
    EXPECT_EQ(platform::read_file(site.context.drive_c.folder / "A.LOG"),
              "14.03.2024/10:30 6.01/Nr.:1104\r\nMeldung:Datei  fehlt\r\n"
              "Codezeile:error_log_test.cpp/Zeile:" +
                  std::to_string(line) + "\r\nModul:LADE_DATEN\r\n\r\n");

    site.context.log.style = {.file = "B.LOG", .with_seconds = true, .before_number = "/Fehler:"};
    lade_daten(site.context);
    EXPECT_THAT(site.logged(), testing::StartsWith("14.03.2024/10:30:00 /Fehler:1104\r\n"));
}

TEST(ErrorLog, ARecordIsRepeatedOnlyAfterFiveOthers) {
    test::Site site;
    // The second "a" follows four others and is left out. The third follows b, c, d, e and f since
    // the last record of "a", so it is written: seven of eight.
    for (const char* message : {"a", "b", "c", "d", "e", "a", "f", "a"}) {
        log_error(site.context, failure, message);
        site.clock.sleep(std::chrono::minutes(1));
    }
    EXPECT_EQ(records_in(site), 7U);
    EXPECT_THAT(site.ui.warnings, SizeIs(0));
}

TEST(ErrorLog, TheSilentErrorIsOnlyRemembered) {
    test::Site site;
    site.context.log.style.silent = failure;
    EXPECT_FALSE(attempt(site.context, [] { throw Error(failure, "x"); }));
    EXPECT_EQ(records_in(site), 0U);
    // Reading with `true` also clears the number, so the next read finds none.
    EXPECT_EQ(lasterror(site.context, true), failure);
    EXPECT_EQ(lasterror(site.context), ErrorNumber::none);
}

TEST(ErrorLog, ADeveloperSeesTheRecords) {
    for (const bool shows_repeats : {false, true}) {
        test::Site site;
        site.context.log.style.shows_repeats = shows_repeats;
        // The mere presence of this empty file makes the warnings appear.
        platform::write_file(site.context.drive_c.folder / "ZODOVEZ.DEV", "");
        lade_daten(site.context);
        lade_daten(site.context);
        EXPECT_THAT(site.ui.warnings, SizeIs(shows_repeats ? 2 : 1));
    }
}

TEST(ErrorLog, ALogThatCannotBeWrittenStopsNothingAndGetsTheRecordLater) {
    test::Site site;
    site.context.log.style.file = "NO\\SUCH.LOG";
    const auto fail = [&] { return attempt(site.context, [] { throw std::bad_alloc(); }); };
    EXPECT_FALSE(fail());
    EXPECT_EQ(lasterror(site.context), ErrorNumber::unexpected);

    platform::make_folders(site.context.folder / "NO");
    // The same error comes again. A record that could not be written must not count as logged, or
    // this one would be dropped as a repeat.
    fail();
    EXPECT_EQ(records_in(site), 1U);
}

}  // namespace
}  // namespace zodovez
