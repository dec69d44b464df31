/*
 * Plays the user by sending mouse and key events through QTest, so the widgets' own event handling
 * runs as it does live. A modal dialog blocks the code that opens it, so `on_next_dialog` has to
 * be called before the step that opens one. Its timer then fires inside the dialog's event loop
 * and hands the window to the visitor.
 */
#include "support/forms/driving.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <utility>

#include "widgets/qt_text.h"

namespace zodovez::test {
namespace {

// An exception must not travel through Qt's event loop, so it becomes a test failure here. Any
// failure of the running test, even an earlier one, rejects the dialog, as its loop would
// otherwise keep the test waiting. The visitor may have deleted the dialog, hence the QPointer.
void visit_or_close(const std::function<void(QWidget&)>& visit, QWidget& dialog) {
    const QPointer<QDialog> alive = qobject_cast<QDialog*>(&dialog);
    try {
        visit(dialog);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    if (testing::Test::HasFailure() && alive) {
        alive->done(QDialog::Rejected);
    }
}

}  // namespace

void show(QWidget& form) {
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

void click(QWidget& target) {
    if (!target.isVisible()) {
        throw std::runtime_error("nobody can click the hidden " +
                                 target.objectName().toStdString());
    }
    const auto* button = qobject_cast<QAbstractButton*>(&target);
    // The mark sits at the left edge, and the centre of a wide control can lie beyond its label,
    // where a click has no effect.
    const bool has_mark = button != nullptr && button->isCheckable();
    QTest::mouseClick(&target, Qt::LeftButton, {},
                      has_mark ? QPoint(6, target.height() / 2) : target.rect().center());
}

void click(const QWidget& form, const char* name) { click(control(form, name)); }

void type(QWidget& target, const QString& text) {
    target.setFocus();
    press(target, Qt::Key_A, Qt::ControlModifier);
    press(target, Qt::Key_Delete);
    for (const QChar character : text) {
        // The text carries the character, so an umlaut needs no key code.
        QTest::sendKeyEvent(QTest::Click, &target, Qt::Key_unknown, QString(character), {});
    }
}

void press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&target, key, modifiers);
}

void on_next_dialog(std::function<void(QWidget&)> visit) {
    auto* watch = new QTimer(qApp);
    // A window that is modal already does not count, so a visitor can itself wait for a dialog on
    // top of its own.
    const QPointer<QWidget> current = QApplication::activeModalWidget();
    QObject::connect(watch, &QTimer::timeout, [watch, current, visit = std::move(visit)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr && dialog != current) {
            // Stopped first, since the visitor may run an event loop in which the timer would fire
            // again for the same dialog.
            watch->stop();
            visit_or_close(visit, *dialog);
            watch->deleteLater();
        }
    });
    watch->start(1);
}

void save_screenshot(QWidget& form, std::string_view name) {
    const QString folder = qEnvironmentVariable("ZODOVEZ_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(form.grab().save(folder + "/" + to_qt(name) + ".png"));
    }
}

}  // namespace zodovez::test
