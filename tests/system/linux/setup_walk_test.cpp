/*
 * Sets up a station by hand, with mouse clicks and keys in the windows of the head office, and
 * checks that the settings reach the station by mail. The helpers depend on the order of the
 * windows: the account has to exist before it can be chosen, and the station is entered after
 * that. Then the hub runs to its end before the station's program starts.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "mailer/accounts/account_text.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "support/programs.h"
#include "support/site.h"
#include "system/linux/screen.h"
#include "table/table.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* hub_window = "Synchronisationstool";
// Titles are searched as patterns, so each dot stands for any one character. The title of the hub
// window does not fit this pattern, which keeps the two apart.
constexpr const char* station_list = "Synchronisation .Setup.";

void enter_account(Screen& screen) {
    screen.enter(station_list);
    // Distances count from the lower right corner: in a window of 800 by 600 this click lands at
    // 660, 576.
    screen.click(140, 24);  // "E-Mail Setup"
    screen.enter("^Internetkonten");
    screen.press("alt+z");
    screen.enter("^Eigenschaften");
    screen.fill_in({"Abgleich", "Zentrale", "zentrale@example.org"});
    screen.press("ctrl+Tab");
    screen.fill_in({"file:../Post", "file:../Post", "zentrale", "geheim"});
    screen.press("Return");
    // Without this wait the next keys could still go to the window that is closing.
    screen.wait_for_end_of("^Eigenschaften");
    screen.enter("^Internetkonten");
    screen.press("alt+s");
    screen.wait_for_end_of("^Internetkonten");

    screen.enter(station_list);
    screen.click(260, 24);  // the drop-down list of the accounts
    screen.press("Down Return");
}

void enter_station(Screen& screen) {
    screen.enter(station_list);
    screen.press("alt+z");
    screen.enter("^Synchronisationseinstellungen");
    screen.press("space Tab");
    screen.fill_in({"Filiale Nord", "nord@example.org", "zentrale@example.org"});
    screen.press("ctrl+Tab space Tab space Return");
    screen.wait_for_end_of("^Synchronisationseinstellungen");
}

TEST(SetupWalk, StationEnteredByHandReceivesItsSettings) {
    Site head;
    sample::make_office(head.context.folder);
    install_programs(head.context, {"RELAYHUB.EXE", "RELAYDESK.EXE", "MAILER.EXE"});
    Screen screen;
    platform::Process hub = screen.start(command_for(head.context, "RELAYHUB.EXE"));

    screen.enter(hub_window);
    screen.click(140, 24);     // "Setup"
    screen.enter("^Meldung");  // there is no account yet
    screen.press("Return");
    enter_account(screen);
    enter_station(screen);
    screen.enter(station_list);
    screen.press("alt+s");
    screen.wait_for_end_of(station_list);
    screen.enter(hub_window);
    screen.click(226, 24);  // "Starten"
    ASSERT_EQ(hub.wait(30s), 0);

    Site station;
    sample::make_office(station.context.folder);
    install_programs(station.context, {"RELAYFIELD.EXE", "MAILER.EXE"});
    // The head office reaches the mail folder by a relative path. The station lies in another
    // folder and therefore gets the full path to the same place.
    const std::string post = concat("file:", (head.root / "Post").text());
    platform::write_file(station / "JOXMAIL.INI",
                         mailer::section_text({"REMOTE", "Nord", "nord@example.org", post, post}));
    ASSERT_EQ(run(command_for(station.context, "RELAYFIELD.EXE"), 30s).exit_code, 0);

    const Table settings = Table::open(station / "DATEN\\SYNCSET.DBF", Access::read_only);
    EXPECT_EQ(settings.read(1).trimmed("BEZEICH"), "Filiale Nord");
    EXPECT_EQ(settings.read(1).text("REM_NEW"), "DATA001");
    // This is the first text typed into the account window, so the account chosen from the list is
    // the one that was stored.
    EXPECT_EQ(platform::read_file(head / "SYNCKTO.INF"), "Abgleich");
}

}  // namespace
}  // namespace zodovez::test
