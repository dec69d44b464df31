/*
 * Shows how replacing and deleting behave while another opening holds the file, and which
 * substitute folders Windows has. The fixture keeps STATUS.TXT open for reading in holder, and a
 * test lets go by resetting it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/text.h"
#include "common/files.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "support/expect_error.h"
#include "support/site.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

class HeldFile : public testing::Test {
protected:
    HeldFile() {
        write_file(path, "old");
        holder = File::open(path, Access::read_only);
    }

    test::Site site;
    Path path = site / "STATUS.TXT";
    std::optional<File> holder;
};

TEST_F(HeldFile, StaysWholeWhenItCannotBeReplaced) {
    EXPECT_EQ(test::error_of([&] { replace_file(path, "new"); }), ErrorNumber::access_denied);
    EXPECT_EQ(read_file(path), "old");
    // One file in the folder means that the failed replacement left no helper file behind.
    EXPECT_EQ(list_files(site.context.folder).size(), 1U);
}

TEST_F(HeldFile, IsReplacedOnceItsReaderLetsGo) {
    const std::jthread reader([&] {
        // The file stays held for 100 ms of real time, which replace_file has to wait out.
        std::this_thread::sleep_for(100ms);
        holder.reset();
    });
    replace_file(path, "new");
    EXPECT_EQ(read_file(path), "new");
}

TEST_F(HeldFile, IsDeletedOnceItsReaderLetsGoAndNotBefore) {
    // Here the waiting goes by the site's clock, which counts 30 s before the refusal; below, its
    // hook frees the file after a sleep.
    EXPECT_FALSE(delete_file(site.context, path));
    EXPECT_EQ(site.clock.slept, 30s);

    site.clock.after_sleep = [&] { holder.reset(); };
    EXPECT_TRUE(delete_file(site.context, path));
    EXPECT_FALSE(file_exists(path));
}

TEST(SystemFolders, HaveTheSubstitutesThatWindowsUses) {
    const Path store =
        Path::from_utf8(environment_variable("LOCALAPPDATA").value()) / "VirtualStore";
    EXPECT_EQ(drive_c().folder.text(), "C:\\");
    EXPECT_EQ(drive_c().substitute, store);
    EXPECT_EQ(upper(windows_folder().substitute.text()), upper((store / "Windows").text()));
}

}  // namespace
}  // namespace zodovez::platform
