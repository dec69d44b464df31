/*
 * Tests the windows that wait through a start pause and then carry out a run, for both the head
 * office and the station side. The fixture supplies a job that counts its calls, and a clock that
 * the test moves on by itself, while the windows' timers still need real time to notice. Its
 * context uses a real QtUi, so warnings and questions appear as dialogs that a test must answer.
 * Further tests cover the question about sending again, both inside a run and as a dialog of its
 * own.
 */
#include "synchronisation/forms/run_window.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QTest>

#include "base/text.h"
#include "sample/office.h"
#include "support/forms/driving.h"
#include "support/site.h"
#include "synchronisation/forms/warte_fenster_sync.h"
#include "synchronisation/relayhub/server.h"
#include "synchronisation/stations/station_table.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {
namespace {

using namespace std::chrono_literals;
using test::click;
using test::control;

class StatusWindows : public testing::Test {
protected:
    // The returned job captures the fixture, so the count outlives the window, and its result
    // decides whether the window closes after the run.
    RunWindow::Job counting(RunEnd end) {
        return [this, end](const ResendQuestion& /*ask*/) {
            ++runs;
            return end;
        };
    }

    static bool details_become(const QWidget& window, const QString& text) {
        // The text is changed by a timer, so this handles events until it matches or the wait runs
        // out, instead of reading it once.
        return QTest::qWaitFor([&] { return control<QLineEdit>(window, "Text4").text() == text; });
    }

    /// Ends the start pause, and gives the window's timer the time to notice.
    void let_pause_pass() {
        // Six seconds are more than the pause of five. The clock moves first, and the wait after
        // it lets the timer see the new time.
        site.clock.sleep(6s);
        QTest::qWait(400);
    }

    test::Site site;
    QtUi ui;
    // Built from the site, its clock and ui, so it must be declared after them.
    Context context{site.context, site.clock, ui, site.launcher, site.context.log};
    int runs = 0;
};

TEST_F(StatusWindows, PauseCountsDownToOneRunThatEndsTheProgram) {
    Serverwin window(context, ui, counting(RunEnd::program_ends));
    test::show(window);
    EXPECT_EQ(control<QLineEdit>(window, "Text2").text(), "Bereit: Warte auf Datenabgleich...");
    EXPECT_TRUE(details_become(window, "Pause: 5 Sekunden"));
    test::save_screenshot(window, "relayhub");
    // Four of the five seconds pass, and the text changes to the singular "1 Sekunde". No run may
    // have begun yet.
    site.clock.sleep(4s);
    EXPECT_TRUE(details_become(window, "Pause: 1 Sekunde"));
    EXPECT_EQ(runs, 0);

    let_pause_pass();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StatusWindows, RunThatEndsEarlyIsRepeatedOnlyByHand) {
    Remotewin window(context, ui, counting(RunEnd::window_stays));
    test::show(window);
    EXPECT_TRUE(details_become(window, "Pause: 5 Sekunden"));
    test::save_screenshot(window, "relayfield");

    test::press(*window.focusWidget(), Qt::Key_Return);
    let_pause_pass();
    // The Return key and the end of the pause together make one run, not two. A further run needs
    // the click on Command2.
    EXPECT_EQ(runs, 1);
    click(window, "Command2");
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(window.isVisible());
    click(window, "Command1");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StatusWindows, RunStoppedByAWarningLeavesTheWindowReadyAgain) {
    // The office gets one station but no mail account, so server() stops with a warning before it
    // exchanges anything.
    sample::make_office(site.context.folder, sample::OfficeSize::empty());
    create_host_db(site.context);
    Record row(create_ini_kette());
    row.set_text("BEZEICH", "Nord");
    row.set_text("EMAILADR", "nord@example.org");
    Table::open(station_table_path(site.context), Access::exclusive).append(row);

    Serverwin window(context, ui, [&](const ResendQuestion& ask) { return server(context, ask); });
    test::show(window);
    std::string warning;
    test::on_next_dialog([&](QWidget& box) {
        // Qt gives the text label of its message boxes this object name. The text is copied out
        // before the key closes the box.
        warning = from_qt(control<QLabel>(box, "qt_msgbox_label").text()).value_or("");
        test::press(box, Qt::Key_Return);
    });
    click(window, "Command2");

    EXPECT_THAT(warning, testing::HasSubstr("noch kein E-Mailkonto"));
    EXPECT_TRUE(window.isVisible());
    const auto& status = control<QLineEdit>(window, "Text2");
    // The status is waited for, as the window may return to its ready text a moment after the
    // warning has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.text() == to_qt(relayhub_ready); }))
        << status.text().toStdString();
}

TEST_F(StatusWindows, SetupEndsTheCountdownAndStartsTheSetupProgram) {
    Serverwin window(context, ui, counting(RunEnd::program_ends));
    test::show(window);
    EXPECT_TRUE(details_become(window, "Pause: 5 Sekunden"));
    click(window, "Command3");
    // The pause would have ended by now, so a count of 0 shows that opening the setup stopped the
    // countdown for good.
    let_pause_pass();

    EXPECT_EQ(site.launcher.started, std::vector{site / "RELAYDESK.EXE"});
    EXPECT_EQ(control<QLineEdit>(window, "Text4").text(), "");
    EXPECT_EQ(runs, 0);
}

TEST_F(StatusWindows, WithoutStationsNoRunStartsByItself) {
    Serverwin window(context, ui, counting(RunEnd::program_ends));
    // Called before the window is shown. With no settings to work with, the end of the pause must
    // not begin a run.
    window.wait_for_settings();
    test::show(window);
    let_pause_pass();

    EXPECT_EQ(control<QLineEdit>(window, "Text2").text(),
              "Es liegen noch keine Einstellungen vor!");
    EXPECT_EQ(runs, 0);
}

TEST_F(StatusWindows, RunGetsTheUsersAnswerToItsQuestion) {
    const struct {
        // Yes comes from Command1 alone. Escape counts as no, like Command2.
        std::function<void(QWidget&)> user;
        bool answer;
    } cases[] = {
        {[](QWidget& question) { click(question, "Command1"); }, true},
        {[](QWidget& question) { click(question, "Command2"); }, false},
        {[](QWidget& question) { test::press(question, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        // Starts without a value, so a run that did not ask at all is told from one that was
        // answered with no.
        std::optional<bool> answer;
        Remotewin window(context, ui, [&](const ResendQuestion& ask) {
            answer = ask("Erneut senden?");
            return RunEnd::program_ends;
        });
        test::show(window);
        // The run asks while the click below is still being handled, so the answer has to be
        // prepared first.
        test::on_next_dialog(c.user);
        click(window, "Command2");
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(StatusWindows, UnansweredQuestionCountsDownToYes) {
    context.pace = 0.01;
    WarteFensterSync question(
        context,
        "Es liegen noch Dateien von der letzen Datenübertragung vor die noch nicht von der Gegenstelle bestätigt worden sind. Sollen die Dateien erneut versendet werden?"_1252);
    const QLabel& countdown = control<QLabel>(question, "Label1");
    EXPECT_EQ(countdown.text(), "Warte 60");
    test::save_screenshot(question, "resend-question");

    // Nobody touches the dialog: exec() returns when the countdown from 60 has run out, and that
    // counts as yes.
    EXPECT_EQ(question.exec(), QDialog::Accepted);
    EXPECT_EQ(countdown.text(), "Warte 1 Sekunden");
}

}  // namespace
}  // namespace zodovez::synchronisation
