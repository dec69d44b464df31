#include "common/launcher.h"

#include <gtest/gtest.h>

#include "support/folders.h"

namespace zodovez {
namespace {

using namespace std::chrono_literals;

/// How long waiting for the program started last took, with a patience far beyond that.
std::chrono::steady_clock::duration waited_for_last_started(SystemLauncher& launcher) {
    const auto start = std::chrono::steady_clock::now();
    launcher.wait_for_last_started(30s);
    return std::chrono::steady_clock::now() - start;
}

TEST(Launcher, WaitForTheLastStartedEndsWhenItHasEnded) {
    const test::TemporaryFolder folder;
    SystemLauncher launcher;
    EXPECT_LT(waited_for_last_started(launcher), 20s);

    // Without arguments the child ends at once.
    launcher.start(test::built_program("..\\tests\\platform_child.EXE"), folder.path());
    EXPECT_LT(waited_for_last_started(launcher), 20s);
    EXPECT_FALSE(launcher.last_started_runs());
}

}  // namespace
}  // namespace zodovez
