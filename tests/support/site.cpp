/*
 * Replaces the clock, the user and the program launcher of a `Context` with doubles that a test
 * scripts and inspects. Their callbacks run inside the call made by the code under test, so a test
 * can change the world at that very point.
 */
#include "support/site.h"

#include "language/language_table.h"
#include "platform/file_system.h"
#include "sample/installation.h"

namespace zodovez::test {
namespace {

constexpr LogStyle test_log{.file = "TEST.LOG", .before_number = "/Nr.:"};

}  // namespace

std::chrono::milliseconds TestClock::since_epoch() const {
    // The default time, 14 March 2024 at 10:30, gives 19796 days and 37,800,000 ms.
    return std::chrono::days(time.date - Date(1970, 1, 1)) +
           std::chrono::milliseconds(time.milliseconds);
}

void TestClock::sleep(std::chrono::milliseconds duration) {
    // Time moves before the callback, which therefore already sees the later hour.
    time = time.plus_milliseconds(duration.count());
    slept += duration;
    if (after_sleep) {
        after_sleep();
    }
}

void RecordingUi::warn(std::string_view title, std::string_view text) {
    titles.emplace_back(title);
    warnings.emplace_back(text);
}

void RecordingUi::repaint() {
    ++repaints;
    if (after_repaint) {
        after_repaint();
    }
}

bool RecordingUi::ask(std::string_view title, std::string_view text) {
    titles.emplace_back(title);
    questions.emplace_back(text);
    // With `answers` set to {false}, the first question gets no and all later ones yes.
    if (answers.empty()) {
        return true;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingLauncher::start(const Path& program, const Path& /*folder*/) {
    started.push_back(program);
    if (on_start) {
        on_start(program);
    }
}

// The context refers to the clock, the user interface and the launcher, so `Site` declares it
// after them.
Site::Site()
    : context{sample::make_places(root.path()),           clock, ui, launcher, {test_log},
              std::make_unique<language::LanguageTable>()} {}

std::string Site::logged() const {
    const LogStyle& style = context.log.style;
    return platform::read_file_if_present(style.on_drive_c ? context.drive_c.for_reading(style.file)
                                                           : context.folder / style.file);
}

}  // namespace zodovez::test
