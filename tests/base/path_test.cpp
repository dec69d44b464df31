/*
 * Checks which names a folder accepts as a plain child, and how paths are split and joined.
 */
#include "base/path.h"

#include <gtest/gtest.h>

#include "base/literal.h"

namespace zodovez {
namespace {

using namespace std::string_view_literals;

TEST(Path, OnlyPlainNamesFromOutsideBecomePaths) {
    const Path folder = Path::from_utf8("C:\\TEMP");
    // The `sv` suffix keeps the zero byte inside "a\0b". Device names are refused even with an
    // extension, whereas CONTAINER.DAT and COM10 merely begin like one.
    for (const std::string_view name :
         {""sv, ".."sv, "..\\X"sv, "a/b"sv, "a\\b"sv, "C:X"sv, "x."sv, "x "sv, "a\0b"sv, "a\nb"sv,
          "*.DBF"sv, "nul"sv, "Con.txt"sv, "COM1 .x"sv, "LPT²"_1252}) {
        EXPECT_FALSE(folder.plain_child(name)) << name;
    }
    EXPECT_FALSE(folder.plain_child(std::string(256, 'x')));
    for (const std::string_view name : {"Maße 1.xml"_1252, "CONTAINER.DAT"sv, "COM10"sv, ".a"sv}) {
        EXPECT_EQ(folder.plain_child(name), folder / name) << name;
    }
}

TEST(Path, ComesApartIntoFolderStemAndExtension) {
    const Path table = Path::from_utf8("\\\\server\\share.1\\") / "DATEN\\Übung.DBF"_1252;
    EXPECT_TRUE(table.is_absolute());
    EXPECT_EQ(table.stem(), "Übung"_1252);
    // Only a dot in the last part starts an extension, so the one in `share.1` stays.
    EXPECT_EQ(table.with_extension(".FPT").text(), "\\\\server\\share.1\\DATEN\\Übung.FPT"_1252);
    EXPECT_EQ(table.parent().extension(), "");
    // A drive root keeps its backslash, and joining adds no second one.
    EXPECT_EQ(Path::from_utf8("C:\\X").parent().text(), "C:\\");
    EXPECT_EQ((Path::from_utf8("C:\\") / "X").text(), "C:\\X");
}

}  // namespace
}  // namespace zodovez
