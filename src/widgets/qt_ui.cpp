#include "widgets/qt_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include "widgets/qt_text.h"

namespace zodovez {
namespace {

constexpr const char* answers_during_work_property = "answersDuringWork";

/// Whether the mouse works a control that answers during work. A click comes to the window first,
/// which hands it on to the control under the pointer.
bool reaches_answering_control(QObject* target, const QEvent& event) {
    const auto type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    QWidget* control = qobject_cast<QWidget*>(target);
    if (control == nullptr && target->isWindowType()) {
        control = QApplication::widgetAt(
            static_cast<const QMouseEvent&>(event).globalPosition().toPoint());
    }
    return control != nullptr && answers_during_work(*control);
}

/// Swallows keys and clicks for as long as it lives, but for those on a control that answers
/// during work. Merely leaving them queued would let them answer the next message box.
class InputDropper final : public QObject {
public:
    InputDropper() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        return (event->isInputEvent() || event->type() == QEvent::Shortcut) &&
               !reaches_answering_control(target, *event);
    }
};

int show_box(QMessageBox::Icon icon, std::string_view title, std::string_view text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton usual) {
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(icon, to_qt(title), to_qt(text), buttons,
                    modal != nullptr ? modal : QApplication::activeWindow());
    // Messages quote mails and files, whose content must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(usual);
    return box.exec();
}

constexpr qint64 between_repaints = 40;
constexpr int flood = 16;

}  // namespace

void answer_during_work(QWidget& control) {
    control.setProperty(answers_during_work_property, true);
}

bool answers_during_work(const QWidget& control) {
    return control.property(answers_during_work_property).toBool();
}

void QtUi::attach(QLineEdit* status, QLineEdit* details) {
    status_.control = status;
    details_.control = details;
}

void QtUi::warn(std::string_view title, std::string_view text) {
    show_box(QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtUi::ask(std::string_view title, std::string_view text) {
    return show_box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Yes) == QMessageBox::Yes;
}

void QtUi::show_status(std::string_view text) { status_.show(text); }

void QtUi::show_details(std::string_view text) { details_.show(text); }

void QtUi::Line::show(std::string_view text) {
    if (!control) {
        return;
    }
    const bool was_waiting = waiting.has_value();
    waiting = text;
    // A line can change for every record, far more often than anybody could read it. In such a
    // flood even laying out the text costs more than the record, so only the last one is set.
    if (!since_drawn.isValid() || since_drawn.hasExpired(between_repaints)) {
        hand_over();
        control->repaint();
        since_drawn.start();
        undrawn = 0;
    } else if (++undrawn < flood) {
        hand_over();
    } else if (!was_waiting) {
        QMetaObject::invokeMethod(
            &receiver, [this] { hand_over(); }, Qt::QueuedConnection);
    }
}

void QtUi::Line::hand_over() {
    if (control && waiting) {
        control->setText(to_qt(*waiting));
        control->setCursorPosition(0);
    }
    waiting.reset();
}

void QtUi::repaint() {
    if (since_repaint_.isValid() && !since_repaint_.hasExpired(between_repaints)) {
        return;
    }
    const InputDropper dropper;
    QApplication::processEvents();
    since_repaint_.start();
}

}  // namespace zodovez
