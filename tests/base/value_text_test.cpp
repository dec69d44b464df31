/*
 * Checks the string type `Text` with `std::string` as the yardstick. Copying, moving and appending
 * run through a table of lengths on both sides of `Text::room`, and comparisons are checked there
 * too.
 */
#include "base/value_text.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace zodovez {
namespace {

// Texts of every length that is copied in its own way, up to the room inside and beyond it.
constexpr std::size_t lengths[] = {
    0, 1, 2, 3, 4, 7, 8, 15, 16, 31, 32, Text::room - 1, Text::room, Text::room + 1, 300};

// The letters repeat after 26, so a misplaced piece shows up. Another `first` tells the appended
// part from the original.
std::string sample(std::size_t length, char first = 'a') {
    std::string bytes(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(first + i % 26);
    }
    return bytes;
}

TEST(ValueText, KeepsItsBytesThroughCopiesMovesAndAssignments) {
    for (const std::size_t length : lengths) {
        // The zero byte exposes code that stops at the end of a C string, and the explicit 2 keeps
        // it in. Each text is thus two bytes longer than `length`.
        const std::string bytes = sample(length) + std::string("\0\xE4", 2);
        const Text text(bytes);
        Text copy(text);
        Text moved(std::move(copy));
        Text assigned("x");
        assigned = moved;
        // The target already holds 400 bytes, more than any text moved into it, so old contents
        // have to give way.
        Text taken(std::string(400, 'y'));
        taken = std::move(assigned);
        EXPECT_EQ(text.view(), bytes) << length;
        EXPECT_EQ(moved.view(), bytes) << length;
        EXPECT_EQ(taken.view(), bytes) << length;
        EXPECT_EQ(std::string(taken), bytes) << length;
        // Assigning a text to itself must keep its bytes.
        const Text& same = taken;
        taken = same;
        EXPECT_EQ(taken.view(), bytes) << length;
    }
}

TEST(ValueText, AppendsAcrossTheRoomInsideAndToItself) {
    for (const std::size_t length : lengths) {
        for (const std::size_t more : lengths) {
            Text text(sample(length));
            text.append(sample(more, 'A'));
            EXPECT_EQ(text.view(), sample(length) + sample(more, 'A')) << length << '+' << more;
            // Source and target are the same here, so the old bytes must still be readable while
            // the text grows.
            text += text;
            const std::string once = sample(length) + sample(more, 'A');
            EXPECT_EQ(text.view(), once + once) << length << '+' << more;
        }
    }
}

TEST(ValueText, ComparesItsBytesAsUnsigned) {
    // As a signed `char`, \xE4 would be negative and sort before "c".
    const Text a("abc"), upper_a("ab\xE4"), longer(sample(Text::room + 10));
    EXPECT_LT(a, upper_a);
    EXPECT_LT(Text(""), a);
    EXPECT_LT(Text("ab"), a);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(longer, Text(sample(Text::room + 10)));
    EXPECT_NE(longer, Text(sample(Text::room + 9)));
    EXPECT_EQ(Text(3, '*'), "***");
    EXPECT_EQ(Text(Text::room + 2, '*').view(), std::string(Text::room + 2, '*'));
}

}  // namespace
}  // namespace zodovez
