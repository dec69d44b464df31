/*
 * Drives the date dialog, the period selector and the notice windows with simulated keys and
 * clicks, and checks the chosen dates and the focused controls. Each test builds its own site, and
 * a window built directly is shown before it gets any input, because the local helpers work on
 * whatever widget has the focus. Dialogs that open inside a call are served by a callback
 * registered before that call.
 */
#include "webshop/forms/kalender.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <variant>

#include "support/forms/driving.h"
#include "support/site.h"
#include "webshop/forms/notices.h"
#include "webshop/forms/zeitraum.h"

namespace zodovez::webshop {
namespace {

using test::control;

// Needs a shown window that holds the focus, since the focus widget is dereferenced as it is.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    test::press(*QApplication::focusWidget(), key, modifiers);
}

std::string focused() { return QApplication::focusWidget()->objectName().toStdString(); }

TEST(Calendar, KeysAndClicksCrossMonthsAndYears) {
    test::Site site;
    // A day's cell is its number plus an offset set by the weekday of the first: March 2024 begins
    // on a Friday, offset 5, so the 14th is Command19. A month that begins on a Monday gets offset
    // 8, which leaves a week of the month before in view: in January 2024 Command2 is 25.12.2023.
    // Up from 01.03.2024 and Down from 30.12.2024 have no row to go to and change nothing, while
    // 03.01.2024 at Command11 can still move up into December.
    const struct {
        const char* start;
        std::variant<Qt::Key, const char*> input;
        const char *selected, *cell;
    } cases[] = {
        {"28.02.2024", Qt::Key_Right, "29.02.2024", "Command33"},
        {"29.02.2024", Qt::Key_Right, "01.03.2024", "Command6"},
        {"31.12.2023", Qt::Key_Right, "01.01.2024", "Command9"},
        {"01.01.2024", Qt::Key_Left, "31.12.2023", "Command36"},
        {"03.01.2024", Qt::Key_Up, "27.12.2023", "Command32"},
        {"25.03.2024", Qt::Key_Down, "01.04.2024", "Command9"},
        {"01.03.2024", Qt::Key_Up, "01.03.2024", "Command6"},
        {"30.12.2024", Qt::Key_Down, "30.12.2024", "Command37"},
        {"14.03.2024", Qt::Key_Return, "14.03.2024", "Command19"},
        {"10.02.2022", "Command31", "01.03.2022", "Command3"},
        {"10.01.2024", "Command2", "25.12.2023", "Command30"},
    };
    for (const auto& c : cases) {
        Kalender dialog(site.context, Date::from_german(c.start));
        test::show(dialog);
        if (const auto* key = std::get_if<Qt::Key>(&c.input)) {
            press(*key);
        } else {
            test::click(control(dialog, "Kalender1"), std::get<const char*>(c.input));
        }
        EXPECT_EQ(dialog.selected().german(), c.selected) << c.start;
        EXPECT_EQ(focused(), c.cell) << c.start;
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST(Calendar, TheListsKeepTheDayWithinItsMonth) {
    test::Site site;
    // The 31st exists in neither February, so the day is cut to the 29th in 2024 and then to the
    // 28th in 2025.
    Kalender dialog(site.context, {2024, 3, 31});
    test::show(dialog);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "Combo1");
    press(Qt::Key_Up);
    EXPECT_EQ(dialog.selected(), Date(2024, 2, 29));
    test::save_screenshot(dialog, "orderpost-calendar");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Combo2");
    press(Qt::Key_Down);
    EXPECT_EQ(dialog.selected(), Date(2025, 2, 28));
}

TEST(Calendar, OnlyTakingOverChangesTheDate) {
    test::Site site;
    // Must be registered first, as kalender returns only when its dialog is over. With an empty
    // date the dialog offers today, which command1 takes over; Escape gives back the empty date.
    test::on_next_dialog([](QWidget& dialog) { test::click(dialog, "command1"); });
    EXPECT_EQ(kalender(site.context, {}), site.clock.time.date);
    test::on_next_dialog([](QWidget& dialog) { test::press(dialog, Qt::Key_Escape); });
    EXPECT_EQ(kalender(site.context, {}), Date());
}

TEST(PeriodSelector, WritesEveryChoiceBack) {
    test::Site site;
    Period period{{2024, 2, 10}, {}};
    Zeitraum selector(site.context, period);
    test::show(selector);
    // Reads the caller's period, into which the selector writes each choice; a start on the 10th
    // without an end has already become the whole of February.
    const auto shown = [&] { return period.vondat.german() + "-" + period.bisdat.german(); };
    EXPECT_EQ(shown(), "01.02.2024-29.02.2024");
    test::click(selector, "Quartal");
    test::press(control(selector, "dquartal"), Qt::Key_End);
    EXPECT_EQ(shown(), "01.10.2024-31.12.2024");
    EXPECT_FALSE(control(selector, "dmonat").isVisible());
    test::click(selector, "Jahr");
    // Down leads from 2024 to 2023; one day more at either end then gives 31.12.2022 and
    // 01.01.2024.
    test::press(control(selector, "djahr"), Qt::Key_Down);
    test::click(selector, "Datum");
    test::click(selector, "vondat_earlier");
    test::click(selector, "bisdat_later");
    EXPECT_EQ(shown(), "31.12.2022-01.01.2024");
    test::save_screenshot(selector, "orderpost-period");
}

TEST(Notices, TheWaitWindowStaysAndAPromptEndsWithAnyKey) {
    test::Site site;
    QWidget window;
    test::show(window);
    warten(site.context, window);
    // The second call must not open a second window.
    warten(site.context, window);
    ASSERT_EQ(window.findChildren<QDialog*>().size(), 1);
    EXPECT_TRUE(control(window, "WARTEN").isVisible());
    test::save_screenshot(control(window, "WARTEN"), "orderpost-wait");

    test::on_next_dialog([](QWidget& prompt) {
        // The CRLF arrives as a single newline, and the angle brackets are kept.
        EXPECT_EQ(control<QLabel>(prompt, "Label1").text(), "a\n<b>");
        test::press(prompt, Qt::Key_X);
        EXPECT_FALSE(prompt.isVisible());
    });
    wait_for_key(window, "a\r\n<b>");
}

}  // namespace
}  // namespace zodovez::webshop
