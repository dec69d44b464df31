/*
 * Checks that a package is a plain gzip stream, by packing one small file and letting the system's
 * own gzip unpack it to the expected bytes.
 */
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/folders.h"
#include "support/programs.h"
#include "synchronisation/packages/package_file.h"

namespace zodovez::synchronisation {
namespace {

using namespace std::string_literals;

TEST(PackageFile, IsReadByGzip) {
    const test::TemporaryFolder folder;
    platform::write_file(folder / "a.txt", "abc");
    xcompress(folder.path());
    // gzip -d wants a suffix it knows and drops it, so the output is named "package".
    platform::rename(folder / package_file_name, folder / "package.gz");

    ASSERT_EQ(test::run_tool("/bin/gzip", {"-d", (folder / "package.gz").utf8()}).exit_code, 0);
    EXPECT_EQ(platform::read_file(folder / "package"),
              "\x80\0\0\5A.TXT\x80\0\0\3abc\x80\0\0\10ZZZZ.INF\x80\0\0\4****"s);
}

}  // namespace
}  // namespace zodovez::synchronisation
