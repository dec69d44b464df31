#include "widgets/status_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "base/literal.h"
#include "support/forms/driving.h"
#include "widgets/qt_text.h"

namespace zodovez {
namespace {

class Window final : public StatusWindow {
public:
    Window(QtUi& ui, std::function<void()> job) : StatusWindow(ui, "Titel") {
        add_button("Command1", "\\<Starten", [this, job] { work(job); });
    }
};

TEST(StatusWindow, ClosesOnlyWhenItsWorkIsDone) {
    QtUi ui;
    bool open_during_work = false;
    Window window(ui, [&] {
        ui.show_status("Prüfe Daten"_1252);
        window.close();
        open_during_work = window.isVisible();
    });
    test::show(window);
    test::press(window, Qt::Key_Escape);
    test::click(window, "Command1");

    EXPECT_TRUE(open_during_work);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(from_qt(test::control<QLineEdit>(window, "Text2").text()), "Prüfe Daten"_1252);
}

TEST(QtUi, DropsWhatIsTypedDuringWork) {
    QLineEdit line;
    test::show(line);
    QApplication::postEvent(&line, new QKeyEvent(QEvent::KeyPress, Qt::Key_J, {}, "j"));
    QtUi().repaint();
    QApplication::processEvents();
    EXPECT_TRUE(line.text().isEmpty());
}

TEST(QtUi, ShowsTheLastOfAFloodOfTexts) {
    QLineEdit line;
    QtUi ui;
    ui.attach(nullptr, &line);
    for (int record = 1; record <= 1000; ++record) {
        ui.show_details(std::to_string(record));
    }
    QApplication::processEvents();
    EXPECT_EQ(from_qt(line.text()), "1000");
}

TEST(QtUi, AsksInGerman) {
    test::on_next_dialog([](QWidget& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        EXPECT_EQ(box.defaultButton()->text().toStdString(), "&Ja");
        test::click(*box.button(QMessageBox::No));
    });
    EXPECT_FALSE(QtUi().ask("Meldung", "Erneut senden?"));
}

}  // namespace
}  // namespace zodovez
