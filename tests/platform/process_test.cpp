/*
 * Starts a real child program and checks what reaches it and how its service is seen from outside.
 * The child either writes down its arguments and GREETING and exits with 7, or announces a service
 * and then writes SERVING, so that file tells when the service can be asked.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/service.h"
#include "support/expect_error.h"
#include "support/folders.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

Path child() { return test::built_program("..\\tests\\platform_child.EXE"); }

// Asks up to 3000 times with 10 ms between, about 30 s, and once more at the end.
template <class Condition>
bool eventually(Condition holds) {
    for (int tries = 0; tries < 3000 && !holds(); ++tries) {
        SystemClock().sleep(10ms);
    }
    return holds();
}

TEST(Process, GetsItsFolderArgumentsAndEnvironmentUnchanged) {
    const test::TemporaryFolder folder;
    auto process = Process::start(
        {child(), folder.path(), {"two words", "\"; rm \\\"", "C:\\"}, {{"GREETING", "Tag"}}});
    EXPECT_EQ(process.wait(60s), 7);
    EXPECT_EQ(read_file(folder / "SEEN.TXT"), "Tag|two words|\"; rm \\\"|C:\\");

    EXPECT_EQ(test::error_of([&] {
                  Process::start({folder / "MISSING.EXE", folder.path()});
              }),
              ErrorNumber::file_missing);
}

TEST(Service, AnswersUntilItsProgramDies) {
    const test::TemporaryFolder folder;
    EXPECT_FALSE(service_answers("PROBE", folder.path()));

    auto process = Process::start({child(), folder.path(), {"serve", "PROBE"}});
    ASSERT_TRUE(eventually([&] { return file_exists(folder / "SERVING"); }));
    EXPECT_TRUE(service_answers("PROBE", folder.path()));
    EXPECT_FALSE(service_answers("OTHER", folder.path()));
    EXPECT_FALSE(announce_service("PROBE", folder.path()));

    process.kill();
    // The end of a killed program may take a moment to show, hence the polling.
    EXPECT_TRUE(eventually([&] { return !service_answers("PROBE", folder.path()); }));
    EXPECT_TRUE(announce_service("PROBE", folder.path()));
    // The announcement of the line before was a temporary and has already ended.
    EXPECT_FALSE(service_answers("PROBE", folder.path()));
}

}  // namespace
}  // namespace zodovez::platform
