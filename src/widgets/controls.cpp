/*
 * Builds the buttons and lists of the forms and adjusts how their fields and options react to
 * keys, mouse and focus. Actions are connected with the form as context, so they end when the form
 * is destroyed. The last two functions deal with typed characters that code page 1252 cannot hold.
 */
#include "widgets/controls.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "common/messages.h"
#include "widgets/qt_text.h"

namespace zodovez {
namespace {

/// Opens its entry on Enter, which would otherwise reach the form's default button.
class OpeningList final : public QTreeWidget {
public:
    OpeningList(QWidget* form, std::function<void()> open)
        : QTreeWidget(form), open_(std::move(open)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The Enter key of the number pad carries KeypadModifier, so that one is ignored. Enter
        // with Ctrl, Shift or Alt, or without a current entry, takes the usual way.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == 0 && currentItem() != nullptr) {
            event->accept();
            open_();
        } else {
            QTreeWidget::keyPressEvent(event);
        }
    }

private:
    std::function<void()> open_;
};

}  // namespace

QPushButton* make_button(QWidget* form, const char* name, std::string_view text,
                         std::function<void()> action) {
    auto* button = named(name, new QPushButton(caption(text), form));
    QObject::connect(button, &QPushButton::clicked, form, std::move(action));
    return button;
}

QTreeWidget* make_list(QWidget* form, const QStringList& headings, int characters,
                       std::function<void()> open) {
    // `open` is copied here and moved away in the next statement, so the two cannot change places.
    auto* list = named("List1", new OpeningList(form, open));
    QObject::connect(list, &QTreeWidget::doubleClicked, form, std::move(open));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsMovable(false);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    list->setMinimumSize(list->fontMetrics().averageCharWidth() * characters,
                         list->fontMetrics().height() * 14);
    return list;
}

void SelectingEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    entered_by_mouse_ = event->reason() == Qt::MouseFocusReason;
    // Coming back from another window or a popup menu keeps the selection and cursor that the user
    // left.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void SelectingEdit::mousePressEvent(QMouseEvent* event) {
    // The click that brought the focus arrives after focusInEvent, and handling it would set the
    // cursor and lose the selection. Clearing the flag lets the next click place the cursor as
    // usual.
    if (!std::exchange(entered_by_mouse_, false)) {
        QLineEdit::mousePressEvent(event);
    }
}

void tab_to_chosen(const QList<QAbstractButton*>& options) {
    // Holds its own copy of the list, because the connections outlive this call.
    const auto follow = [options] {
        const bool any = std::ranges::any_of(options, &QAbstractButton::isChecked);
        for (QAbstractButton* option : options) {
            const bool reached = option->isChecked() || (!any && option == options.front());
            // ClickFocus takes a button out of the Tab order but still lets the mouse focus it.
            option->setFocusPolicy(reached ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    for (QAbstractButton* option : options) {
        QObject::connect(option, &QAbstractButton::toggled, option, follow);
    }
    follow();
}

void limit_length(QLineEdit* edit, int most) {
    const QString note = to_qt("Höchstens "_1252) + QString::number(most) + " Zeichen";
    edit->setMaxLength(most);
    edit->setToolTip(note);
    // Without this, a second call would leave the old handler connected, with its old limit and
    // note.
    QObject::disconnect(edit, &QLineEdit::inputRejected, edit, nullptr);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, most, note] {
        // Qt also emits inputRejected when a validator refuses a character, so the tip appears
        // only if the field is full.
        if (edit->text().size() >= most) {
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), note, edit);
        }
    });
}

std::string typed_text(const QString& text) {
    // The fallback with its "?" counts only when the exact conversion gives nothing.
    return from_qt(text).value_or(from_utf8(text.toStdString()));
}

void warn_of_foreign_character(Context& context, std::string_view label) {
    warnung(context, concat("Das Feld '", label,
                            "' enthält ein Zeichen, das nicht gespeichert werden kann! Weiter mit "
                            "'OK'..."_1252));
}

}  // namespace zodovez
