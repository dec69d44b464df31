/*
 * Drives the real order window with clicks, keys and timers while clock, post and files come from
 * a test site. The window counts down a pause, runs a cycle when it ends or on request, and can be
 * stopped by a file. What happens in the middle of a cycle is tested through the clock's
 * after_sleep hook, which the cycle calls while it waits. Moving the clock forward ends a pause
 * without real waiting, but the event loop must then run for the window to notice.
 */
#include "webshop/forms/joxmailserver.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QTest>

#include "platform/file_system.h"
#include "support/forms/driving.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

using test::control;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Joins the site to a window with a real screen. The members build on each other from top to
// bottom, so their order must stay.
class OrderpostWindow : public testing::Test {
protected:
    OrderpostWindow() { test::show(window); }

    /// The lights that are lit and the buttons that can be pressed.
    std::vector<std::string> offered() const {
        std::vector<std::string> names;
        for (const char* name :
             {"Image1", "Image2", "Image3", "Command1", "Command2", "Command6"}) {
            if (control(window, name).isVisible() && control(window, name).isEnabled()) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    // Keeps the event loop running while it waits, for the text changes only when the window's
    // timers fire.
    bool status_becomes(const QString& text) const {
        return QTest::qWaitFor([&] { return control<QLineEdit>(window, "Text2").text() == text; });
    }

    test::ShopSite site;
    QtUi ui;
    // Shares clock and launcher with the site but shows its messages in Qt. The texts are moved
    // out of the site's own context, which must not be relied on for them afterwards.
    Context context{site.context,  site.clock,      ui,
                    site.launcher, {orderpost_log}, std::move(site.context.texts)};
    Shop shop{context};
    Joxmailserver window{shop, ui};
};

TEST_F(OrderpostWindow, CountsDownAndFetchesMailOnRequest) {
    EXPECT_THAT(offered(), ElementsAre("Image1", "Command1", "Command2", "Command6"));
    EXPECT_TRUE(control(window, "Command2").hasFocus());
    EXPECT_TRUE(status_becomes("Pause: 20 Sekunden"));
    test::save_screenshot(window, "orderpost");

    site.receive(sample::plain_order_mail());
    // Looks at the window in the middle of the cycle: the second light is lit, and neither ending
    // nor fetching is offered, only Command6.
    site.clock.after_sleep = [&] { EXPECT_THAT(offered(), ElementsAre("Image2", "Command6")); };
    test::click(window, "Command2");
    EXPECT_THAT(site.orders("STATUS"), ElementsAre("5"));
    EXPECT_TRUE(status_becomes("Pause: 1 Minute und 10 Sekunden"));
    EXPECT_TRUE(control(window, "Command2").hasFocus());
}

TEST_F(OrderpostWindow, AStopThatComesDuringACycleIsServedAfterIt) {
    site.clock.after_sleep = [&] {
        platform::write_file(site / "STOP.INF", "");
        // The short interval and the wait let the timer fire within the cycle. The stop must not
        // be confirmed yet, as the cycle is still at work.
        window.findChild<QTimer*>("Timer2")->start(1);
        QTest::qWait(10);
        EXPECT_FALSE(site.has("OK.INF"));
    };
    // Ends the first pause of 20 seconds, so that a cycle starts by itself.
    site.clock.time = site.clock.time.plus_milliseconds(20'000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return site.read("OK.INF") == "OK"; }));
    EXPECT_THAT(site.post.fetched, ElementsAre("BESTELLWESEN"));
    EXPECT_THAT(offered(), ElementsAre("Image3", "Command6"));
    test::save_screenshot(window, "orderpost-stopped");
}

TEST_F(OrderpostWindow, EnterAfterAPauseOrACycleFetchesMailAndNeverEnds) {
    const auto press_enter = [&] {
        QWidget* focused = QApplication::focusWidget();
        // The key goes to whatever has the focus, as a real one would; the window stands in when
        // nothing has it.
        test::press(focused != nullptr ? *focused : window, Qt::Key_Return);
    };
    auto& timer2 = *window.findChild<QTimer*>("Timer2");
    platform::write_file(site / "STOP.INF", "");
    timer2.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return site.read("OK.INF") == "OK"; }));
    platform::remove_file(site / "STOP.INF");
    EXPECT_TRUE(status_becomes("Pause: 20 Sekunden"));
    // Slows the timer down again after the stop file has been seen and removed.
    timer2.start(2000);
    test::save_screenshot(window, "orderpost-resumed");
    press_enter();
    EXPECT_TRUE(window.isVisible());
    EXPECT_THAT(site.post.fetched, ElementsAre("BESTELLWESEN"));

    // The end button was chosen by hand before a cycle ran by itself.
    test::press(window, Qt::Key_Tab);
    EXPECT_TRUE(control(window, "Command1").hasFocus());
    // Passes the pause of 1 minute and 10 seconds. After this cycle the focus must have left the
    // end button, or Enter would close the window and the third fetch would be missing.
    site.clock.time = site.clock.time.plus_milliseconds(70'000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return site.post.fetched.size() == 2; }));
    EXPECT_TRUE(status_becomes("Pause: 1 Minute und 10 Sekunden"));
    press_enter();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(site.post.fetched.size(), 3U);
}

TEST_F(OrderpostWindow, MinimisingDuringACycleIsNotLost) {
    std::vector<std::string> offered_at_click;
    bool clicked = false;
    site.clock.after_sleep = [&] {
        // Only the first wait places a click; later ones in the same cycle must not repeat it.
        if (!std::exchange(clicked, true)) {
            // The click waits in the queue, as a real one does, until the cycle draws the window,
            // and it comes to the window first.
            QTimer::singleShot(0, [&] {
                offered_at_click = offered();
                QWidget& minimise = control(window, "Command6");
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                  minimise.mapTo(&window, minimise.rect().center()));
            });
            // Unlike qWait(), this runs no events, so the click stays queued until the cycle
            // itself handles them.
            QTest::qSleep(50);
        }
    };
    test::click(window, "Command2");
    EXPECT_THAT(offered_at_click, ElementsAre("Image2", "Command6"));
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(OrderpostWindow, AScriptOpensItsWindowsAndTheCycleGoesOnAfterThem) {
    platform::write_file(site / "WEBSHOP.PLG",
                         "[START:'Neue','']\rGOTO 10\rx=WARTEN()\r"
                         "textblock=textblock+DTOC(KALENDER(DATE()))\r[END]");
    site.receive(sample::plain_order_mail());
    test::on_next_dialog([](QWidget& prompt) {
        EXPECT_EQ(control<QLabel>(prompt, "Label1").text(), "unbekanntes Element:\nGOTO 10");
        test::save_screenshot(prompt, "orderpost-unknown-line");
        test::press(prompt, Qt::Key_Space);
        // Registered only inside the first handler, because it applies to the next dialog and
        // would otherwise catch the prompt. The script cannot open the calendar before this
        // handler returns.
        test::on_next_dialog([](QWidget& calendar) {
            test::click(calendar, "Command10");
            test::click(calendar, "command1");
        });
    });
    test::click(window, "Command2");
    EXPECT_THAT(site.orders("MAILINHALT"), ElementsAre(HasSubstr("05.03.2024")));
    EXPECT_TRUE(control(window, "WARTEN").isVisible());
}

TEST_F(OrderpostWindow, ClosingWaitsForTheCycleAndIsTraced) {
    platform::write_file(site / "TEST.INF", "");
    // The request to close comes during the cycle, so the window must still be there right after
    // it and disappear only once the cycle is over.
    site.clock.after_sleep = [&] {
        window.close();
        EXPECT_TRUE(window.isVisible());
    };
    test::click(window, "Command2");
    EXPECT_FALSE(window.isVisible());
    EXPECT_THAT(site.read("LOGINFO.LST"), testing::EndsWith("Schnittstelle beendet!\r\n\r\n"));
}

// With the same TEST.INF in place, ending by the button writes no closing entry, unlike closing
// the window.
TEST_F(OrderpostWindow, TheEndButtonLeavesNoTrace) {
    platform::write_file(site / "TEST.INF", "");
    test::click(window, "Command1");
    EXPECT_FALSE(window.isVisible());
    EXPECT_THAT(site.read("LOGINFO.LST"), Not(HasSubstr("beendet")));
}

}  // namespace
}  // namespace zodovez::webshop
