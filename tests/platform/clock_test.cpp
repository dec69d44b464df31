#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

// Mid-January at noon in UTC, where no zone changes its offset within a day either side.
constexpr std::chrono::milliseconds noon = 1'768'478'400'000ms;

TEST(LocalTime, AnswersEachMomentAlthoughMomentsOfOneSecondComeInTurns) {
    const DateTime first = local_time(noon);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(local_time(noon + 999ms).milliseconds, first.milliseconds + 999);
        const DateTime next_day = local_time(noon + 24h + 1ms);
        EXPECT_EQ(next_day.date - first.date, 1);
        EXPECT_EQ(next_day.milliseconds, first.milliseconds + 1);
        const DateTime later = local_time(noon + 1s);
        EXPECT_EQ(later.date, first.date);
        EXPECT_EQ(later.milliseconds, first.milliseconds + 1000);
        EXPECT_EQ(local_time(noon), first);
    }
}

}  // namespace
}  // namespace zodovez::platform
