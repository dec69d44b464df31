#pragma once

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/folders.h"
#include "support/programs.h"

namespace zodovez::test {

inline constexpr std::chrono::seconds patience_at_screen{15};

template <class Condition>
void wait_until(std::string_view what, Condition holds) {
    constexpr std::chrono::milliseconds glance{50};
    for (std::chrono::milliseconds waited{}; !holds(); waited += glance) {
        if (waited > patience_at_screen) {
            throw std::runtime_error(concat("waited in vain for ", what));
        }
        std::this_thread::sleep_for(glance);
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
                   patience_at_screen)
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

}  // namespace zodovez::test
