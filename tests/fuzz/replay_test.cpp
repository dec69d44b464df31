/*
 * Feeds the stored corpus files of each fuzz target to a newly made target, as ordinary tests
 * without the fuzzer.
 */
#include <gtest/gtest.h>

#include "fuzz/targets/targets.h"
#include "platform/file_system.h"
#include "support/folders.h"

namespace zodovez::fuzz {

void PrintTo(const TargetKind& kind, std::ostream* out) { *out << kind.name; }

namespace {

class Corpus : public testing::TestWithParam<TargetKind> {};

TEST_P(Corpus, BreaksNoPromise) {
    const auto target = GetParam().make();
    const auto inputs =
        platform::list_files(test::in_checkout("tests\\fuzz\\corpus") / GetParam().name);
    // With an empty folder the loop would feed nothing and the test would still pass.
    ASSERT_FALSE(inputs.empty());
    for (const Path& input : inputs) {
        EXPECT_NO_THROW(target->feed(platform::read_file(input))) << input.name();
    }
}

INSTANTIATE_TEST_SUITE_P(HostileInput, Corpus, testing::ValuesIn(target_kinds));

}  // namespace
}  // namespace zodovez::fuzz
