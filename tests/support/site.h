#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "support/folders.h"

namespace zodovez::test {

/// A clock that stands still, and jumps when somebody sleeps.
class TestClock final : public platform::Clock {
public:
    DateTime now() const override { return time; }
    std::chrono::milliseconds since_epoch() const override;
    void sleep(std::chrono::milliseconds duration) override;

    DateTime time{Date(2024, 3, 14), (10 * 3600 + 30 * 60) * 1000};
    std::chrono::milliseconds slept{};
    /// Lets the world move on while the code under test waits.
    std::function<void()> after_sleep;
};

class RecordingUi final : public Ui {
public:
    void warn(std::string_view title, std::string_view text) override;
    bool ask(std::string_view title, std::string_view text) override;
    void show_status(std::string_view text) override { status.emplace_back(text); }
    void show_details(std::string_view text) override { details.emplace_back(text); }
    void repaint() override;

    std::vector<std::string> titles, warnings, questions, status, details;
    /// The answers to the coming questions; yes when there is none left.
    std::deque<bool> answers;
    std::size_t repaints = 0;
    /// Lets the world move on in the middle of long work.
    std::function<void()> after_repaint;
};

/// Starts nothing, but lets the test play the started program.
class RecordingLauncher final : public Launcher {
public:
    /// The played program can end only while `clock` sleeps.
    explicit RecordingLauncher(platform::Clock& clock) : clock_(clock) {}

    void start(const Path& program, const Path& folder) override;
    bool last_started_runs() override { return running; }
    void wait_for_last_started(std::chrono::milliseconds patience) override {
        if (running) {
            clock_.sleep(patience);
        }
    }
    bool service_answers(std::string_view /*name*/, const Path& /*folder*/) override {
        return answering;
    }

    std::vector<Path> started;
    std::function<void(const Path& program)> on_start;
    bool running = false;
    bool answering = false;

private:
    platform::Clock& clock_;
};

/// One installation in a temporary folder, with a Windows folder and a drive C of its own and the
/// German texts.
class Site {
public:
    Site();

    /// A path in the program folder.
    Path operator/(std::string_view relative) const { return context.folder / relative; }
    /// All that the error log holds.
    std::string logged() const;

    TemporaryFolder root;
    TestClock clock;
    RecordingUi ui;
    RecordingLauncher launcher{clock};
    Context context;
};

}  // namespace zodovez::test
