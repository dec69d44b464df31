#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "base/text.h"
#include "mailer/accounts/account_text.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "support/programs.h"
#include "support/site.h"
#include "table/table.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

template <class Condition>
void wait_until(std::string_view what, Condition holds) {
    for (auto waited = 0ms; !holds(); waited += 50ms) {
        if (waited > 15s) {
            throw std::runtime_error(concat("waited in vain for ", what));
        }
        std::this_thread::sleep_for(50ms);
    }
}

/// An X server of its own, with a user at its mouse and keyboard. Its programs end with it.
class Screen {
public:
    Screen()
        : server_(platform::Process::start(
              {.program = Path::from_utf8("/usr/bin/Xvfb"),
               .folder = folder_.path(),
               .arguments = {"-displayfd", "1", "-noreset", "-screen", "0", "1600x900x24"},
               .output = folder_ / "display"})) {}
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() { server_.kill(); }

    platform::Process start(platform::Command command) {
        wait_until("the X server", [&] { return !display().empty(); });
        use("/usr/bin/setxkbmap", {"de"});
        command.environment["DISPLAY"] = display();
        command.environment["QT_QPA_PLATFORM"] = "xcb";
        command.output = folder_ / "output";
        return platform::Process::start(command);
    }

    /// Waits for the window whose title fits the pattern, and gives it the keyboard.
    void enter(const std::string& title) {
        wait_until(title, [&] { return !(window_ = find(title)).empty(); });
        xdotool({"windowraise", window_, "windowfocus", "--sync", window_, "sleep", "0.3"});
    }

    void wait_for_end_of(const std::string& title) {
        wait_until(concat("the end of ", title), [&] { return find(title).empty(); });
    }

    /// Clicks at a distance from the window's lower right corner.
    void click(int left, int up) {
        std::istringstream geometry(
            replace_all(after(xdotool({"getwindowgeometry", window_}), "Geometry:"), "x", " "));
        int width = 0;
        int height = 0;
        geometry >> width >> height;
        xdotool({"mousemove", "--window", window_, std::to_string(width - left),
                 std::to_string(height - up), "click", "1", "sleep", "0.3"});
    }

    /// Keys by their names, with blanks between them.
    void press(std::string_view keys) {
        for (const std::string_view key : split(keys, " ")) {
            xdotool({"key", std::string(key), "sleep", "0.05"});
        }
    }

    /// Types each text, and the Tab key behind it.
    void fill_in(std::initializer_list<std::string> texts) {
        for (const std::string& text : texts) {
            xdotool({"type", text + "\t"});
        }
    }

private:
    /// The server prints its number on a line of its own when it is ready.
    std::string display() const {
        const std::string printed = platform::read_file_if_present(folder_ / "display");
        for (const std::string_view line : split(printed, "\n")) {
            if (is_digits(line)) {
                return concat(":", line);
            }
        }
        return "";
    }

    std::string use(std::string_view tool, std::vector<std::string> arguments) {
        return run({Path::from_utf8(tool),
                    folder_.path(),
                    std::move(arguments),
                    {{"DISPLAY", display()}}},
                   15s)
            .output;
    }

    std::string xdotool(std::vector<std::string> arguments) {
        return use("/usr/bin/xdotool", std::move(arguments));
    }

    std::string find(const std::string& title) {
        const std::string found = xdotool({"search", "--onlyvisible", "--name", title});
        return is_digits(before(found, "\n")) ? std::string(before(found, "\n")) : "";
    }

    TemporaryFolder folder_;
    platform::Process server_;
    std::string window_;
};

constexpr const char* hub_window = "Synchronisationstool";
constexpr const char* station_list = "Synchronisation .Setup.";

void enter_account(Screen& screen) {
    screen.enter(station_list);
    screen.click(140, 24);  // "E-Mail Setup"
    screen.enter("^Internetkonten");
    screen.press("alt+z");
    screen.enter("^Eigenschaften");
    screen.fill_in({"Abgleich", "Zentrale", "zentrale@example.org"});
    screen.press("ctrl+Tab");
    screen.fill_in({"file:../Post", "file:../Post", "zentrale", "geheim"});
    screen.press("Return");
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
    const std::string post = concat("file:", (head.root / "Post").text());
    platform::write_file(station / "JOXMAIL.INI",
                         mailer::section_text({"REMOTE", "Nord", "nord@example.org", post, post}));
    ASSERT_EQ(run(command_for(station.context, "RELAYFIELD.EXE"), 30s).exit_code, 0);

    const Table settings = Table::open(station / "DATEN\\SYNCSET.DBF", Access::read_only);
    EXPECT_EQ(settings.read(1).trimmed("BEZEICH"), "Filiale Nord");
    EXPECT_EQ(settings.read(1).text("REM_NEW"), "DATA001");
    EXPECT_EQ(platform::read_file(head / "SYNCKTO.INF"), "Abgleich");
}

}  // namespace
}  // namespace zodovez::test
