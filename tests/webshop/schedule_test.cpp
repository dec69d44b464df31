/*
 * Checks when the shop starts a cycle and how it reacts to marker files, using a clock that moves
 * only when told to. Each step lets time pass and then serves both timers, the markers before the
 * fetch, so that a marker takes effect in the same step. Results are read from the status line,
 * the sequence of lights, the programs started and the files left behind.
 */
#include "webshop/schedule.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class Timing : public testing::Test, public test::ShopSite {
protected:
    /// Lets the time pass and both timers fire, and gives the status line.
    std::string after(std::chrono::seconds time) {
        // A negative time sets the clock back.
        clock.sleep(time);
        schedule->check_markers();
        schedule->bestell_abruf(false);
        return shop->status2;
    }

    void put(std::string_view file) { platform::write_file(*this / file, ""); }
};

TEST_F(Timing, TheFirstCycleComesAfterTwentySecondsAndEachNextSeventyAfterItsEnd) {
    EXPECT_EQ(after(19s), "Pause: 1 Sekunde");
    EXPECT_THAT(post.fetched, IsEmpty());
    EXPECT_TRUE(has("OK.INF"));

    // Runs after each sleep, including those within a cycle, so it sees that OK.INF is missing
    // exactly while the light is amber.
    clock.after_sleep = [&] { EXPECT_EQ(has("OK.INF"), lights.back() != Light::amber); };
    // The 20 seconds are up and the cycle runs within this step. The new pause of 70 seconds
    // counts from its end, so 10 and 59 seconds later one second is left.
    EXPECT_EQ(after(1s), "Pause: 1 Minute und 10 Sekunden");
    EXPECT_THAT(lights, ElementsAre(Light::green, Light::amber, Light::green));
    EXPECT_EQ(after(10s), "Pause: 1 Minute");
    EXPECT_EQ(after(59s), "Pause: 1 Sekunde");
    EXPECT_THAT(post.fetched, ElementsAre("BESTELLWESEN"));
    after(1s);
    EXPECT_THAT(post.fetched, SizeIs(2));
}

TEST_F(Timing, AClockThatWasSetBackCostsNoMoreThanOnePause) {
    // 20 seconds plus the 280 set back make 300, which is still waited for. One second more
    // exceeds five minutes, and the wait drops to the usual 70 seconds.
    EXPECT_EQ(after(-280s), "Pause: 5 Minuten");
    EXPECT_EQ(after(-1s), "Pause: 1 Minute und 10 Sekunden");
}

TEST_F(Timing, OnlyOurOwnMailInTheInboxEndsThePause) {
    test::put_in_inbox(context, "REMOTE", {"filiale@x.example"});
    after(1s);
    EXPECT_FALSE(schedule->cycle_is_due());
    test::put_in_inbox(context, mailerkontoname, {"fremd@x.example"});
    after(1s);
    // A second round without any time passing, as the mail need not be handled in the round that
    // notices it.
    after(0s);
    EXPECT_THAT(archive("ABSENDER"), ElementsAre("fremd@x.example"));
}

TEST_F(Timing, NothingIsFetchedOrReadWhileAMailerRuns) {
    test::put_in_inbox(context, mailerkontoname, {"fremd@x.example"});
    launcher.answering = true;
    cycle();
    EXPECT_THAT(launcher.started, IsEmpty());
    EXPECT_THAT(lights, ElementsAre(Light::green));
    EXPECT_THAT(archive("ABSENDER"), IsEmpty());
}

TEST_F(Timing, AMissingMailerDoesNotMakeTheCyclesRace) {
    platform::remove_file(*this / "MAILER.EXE");
    test::put_in_inbox(context, mailerkontoname, {"fremd@x.example"});
    cycle();
    EXPECT_THAT(ui.warnings, testing::Contains(testing::StartsWith("Problem: Der Mailer")));
    // The mail is still waiting, and without this rule it would end each pause at once.
    EXPECT_FALSE(schedule->cycle_is_due());
}

TEST_F(Timing, AStopIsAnsweredAndLastsUntilItIsWithdrawn) {
    for (const char* file : {"STOP.INF", "WEBSHOP.INF", "WEBSHOP.EXE"}) {
        put(file);
    }
    EXPECT_EQ(after(2s), "System angehalten");
    EXPECT_EQ(read("OK.INF"), "OK");
    // Taking the answer away shows that it is written again while the stop lasts.
    platform::remove_file(*this / "OK.INF");
    // A stop lasts 600 seconds at most, counted from when it was noticed, so 500 remain.
    EXPECT_EQ(after(100s), "System angehalten für 500 Sekunden"_1252);
    cycle();
    EXPECT_EQ(read("OK.INF"), "OK");
    EXPECT_EQ(lights.back(), Light::red);
    EXPECT_THAT(launcher.started, IsEmpty());

    platform::remove_file(*this / "STOP.INF");
    after(2s);
    EXPECT_THAT(post.fetched, SizeIs(1));
    EXPECT_EQ(read("OK.INF"), "");
    // The waiting program change had to stand back during the stop; now it starts the program and
    // uses up its marker.
    after(2s);
    EXPECT_EQ(launcher.started.back().name(), "WEBSHOP.EXE");
    EXPECT_FALSE(has("WEBSHOP.INF"));
}

TEST_F(Timing, AStopEndsAfterTenMinutesEvenAcrossMidnight) {
    // 23:55 leaves 300 seconds before midnight, so 599 seconds end at 00:04:59 with one second to
    // go, although the time of day has become smaller.
    clock.time.milliseconds = (23 * 3600 + 55 * 60) * 1000;
    put("STOP.INF");
    after(0s);
    EXPECT_EQ(after(599s), "System angehalten für 1 Sekunden"_1252);
    after(1s);
    EXPECT_FALSE(has("STOP.INF"));
    EXPECT_EQ(lights.back(), Light::green);
}

TEST_F(Timing, TheStatusFileCountsOrdersAndStaysWhileTheTableIsInUse) {
    for (const char* status : {"8", "5", "6", "FEHLER", "8", "88"}) {
        add_order({{"STATUS", status}});
    }
    // The temporary table closes at the end of this statement, so the cycle can open it; held
    // further down keeps it closed to the cycle until the test ends.
    hold(orderdbf).remove(1);
    cycle();
    // Fits the one 8 that is left against the 5 and the 6. The removed row, FEHLER and 88 do not
    // count.
    EXPECT_EQ(read("STATUS.TXT"), "1/2");

    add_order({{"STATUS", "8"}});
    const Table held = hold(orderdbf);
    cycle();
    EXPECT_EQ(read("STATUS.TXT"), "1/2");
}

}  // namespace
}  // namespace zodovez::webshop
