/*
 * Checks the helpers for Windows-1252 text: case, trimming, splitting, wildcards and conversion
 * from and to other encodings. The first test pins down the bytes of a `_1252` literal, on which
 * expected texts further down rely.
 */
#include "base/text.h"

#include <gmock/gmock.h>

namespace zodovez {
namespace {

TEST(Text, LiteralsHoldOneByteForEachCharacter) {
    // The literal is split after \xFC because "fe" are hex digits too and would be read as part of
    // the escape.
    EXPECT_EQ("Prüfe 5 € »ß«"_1252,
              "Pr\xFC"
              "fe 5 \x80 \xBB\xDF\xAB");
}

TEST(Text, CaseCoversUmlautsAndLeavesTheSharpS) {
    // The signs ÷ and × lie among the accented letters in the code page and must not change, and ÿ
    // and œ are not at the usual distance of 32 from their capitals.
    EXPECT_EQ(upper("größe ÷ œuf ÿ"_1252), "GRÖßE ÷ ŒUF Ÿ"_1252);
    EXPECT_EQ(lower("ÄÖÜ × ŠŽ"_1252), "äöü × šž"_1252);
    EXPECT_TRUE(equal_ignoring_case("Müller"_1252, "MÜLLER"_1252));
    EXPECT_TRUE(contains_ignoring_case("Herr Müller"_1252, "MÜL"_1252));
}

TEST(Text, TrimmingTakesBlanksOnly) {
    EXPECT_EQ(trim("   a\tb\t                 "), "a\tb\t");
    EXPECT_EQ(trim("                "), "");
    EXPECT_EQ(pad_left("12", 4, '0'), "0012");
    EXPECT_EQ(pad_right("abcdef", 4), "abcd");
}

TEST(Text, CuttingAndReplacingKeepEmptyPieces) {
    // Three separators give four pieces, empty ones included.
    EXPECT_THAT(split(";a;;", ";"), testing::ElementsAre("", "a", "", ""));
    // The search goes on behind each replacement: the first two letters become "a", the third is
    // left over. An empty search text changes nothing.
    EXPECT_EQ(replace_all("aaa", "aa", "a"), "aa");
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
    EXPECT_EQ(before("a=b", ":"), "a=b");
    EXPECT_EQ(after("a=b", ":"), "");
}

// "*AB?" needs a second try: if the star takes nothing, "BC" is left over, so it has to take the
// first "AB". "*.*" also matches a name without a dot.
TEST(Text, WildcardsMatchAsOnWindows) {
    const struct {
        std::string_view name, pattern;
        bool matches;
    } cases[] = {
        {"DATA001.DBF", "data*.dbf", true},
        {"DATANORM.001", "*.0??", true},
        {"MAIL0001", "MAIL???", false},
        {"README", "*.*", true},
        {"A.DBF.BAK", "*.DBF", false},
        {"ABABC", "*AB?", true},
        {"", "*", true},
        {"A", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matches_wildcards(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(Text, EveryByteSurvivesTheRoadThroughUtf8) {
    std::string all;
    // The counter is an `int` because a byte could never reach 256 and end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(from_utf8_exactly(to_utf8(all)), all);
    EXPECT_EQ(to_utf8("€"_1252), "\xE2\x82\xAC");
}

TEST(Text, ForeignAndMalformedUtf8IsNoticed) {
    // One question mark stands for a whole character, not for each of its bytes.
    EXPECT_EQ(from_utf8("\xC5\x81odz \xF0\x9F\x98\x80"), "?odz ?");
    EXPECT_FALSE(from_utf8_exactly("\xC5\x81"));
    // In order: a lone Windows-1252 byte, a sequence cut short, two overlong forms of "/" and half
    // of a surrogate pair.
    for (const std::string_view bytes : {"\xFC"
                                         "ber",
                                         "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80"}) {
        EXPECT_FALSE(is_utf8(bytes)) << bytes;
    }
}

TEST(Text, CodePage850GivesTheSameLetters) {
    EXPECT_EQ(from_cp850("\x84\x94\x81\x8E\x99\x9A\xE1 \xF8 \xFD\xFC \x9D \xE6 \xAB"),
              "äöüÄÖÜß ° ²³ Ø µ ½"_1252);
}

}  // namespace
}  // namespace zodovez
