/*
 * On Linux each write to /dev/full fails for lack of space, which write_file must report as
 * disk_full.
 */
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/expect_error.h"

namespace zodovez::platform {
namespace {

TEST(FullDisk, IsAnErrorOfItsOwn) {
    EXPECT_EQ(test::error_of([] { write_file(Path::from_utf8("/dev/full"), "x"); }),
              ErrorNumber::disk_full);
}

}  // namespace
}  // namespace zodovez::platform
