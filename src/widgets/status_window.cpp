/*
 * Lays out a fixed-size window with a picture beside two read-only lines and a row of buttons, and
 * runs long jobs in it. `work` and `closeEvent` share two flags: a close request that arrives
 * during a job is only noted, and the guard in `work` hands it to `joxdown` afterwards.
 */
#include "widgets/status_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <utility>

#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez {
namespace {

QLineEdit* add_line(QFormLayout& lines, const char* name, std::string_view label) {
    auto* line = new QLineEdit;
    line->setObjectName(name);
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::NoFocus);
    line->setMinimumWidth(line->fontMetrics().averageCharWidth() * 66);
    lines.addRow(to_qt(label), line);
    return line;
}

}  // namespace

StatusWindow::StatusWindow(QtUi& ui, std::string_view title, std::string_view status_label,
                           std::string_view details_label)
    : picture_(new QLabel), buttons_(new QHBoxLayout) {
    setWindowTitle(to_qt(title));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* lines = new QFormLayout;
    QLineEdit* status = add_line(*lines, "Text2", status_label);
    ui.attach(status, add_line(*lines, "Text4", details_label));
    buttons_->addStretch();

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    picture_->setMargin(fontMetrics().height() / 2);
    layout->addWidget(picture_, 0, 0, 2, 1, Qt::AlignCenter);
    layout->addLayout(lines, 0, 1);
    layout->addLayout(buttons_, 1, 1);
}

void StatusWindow::set_picture(const QPixmap& picture) { picture_->setPixmap(picture); }

// The new label goes into the same grid cell as `picture_`, so the labels overlap and a caller has
// to hide those not meant to be seen.
QLabel* StatusWindow::add_picture(const char* name, const QPixmap& picture) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(picture);
    static_cast<QGridLayout*>(layout())->addWidget(label, 0, 0, 2, 1, Qt::AlignCenter);
    return label;
}

QPushButton* StatusWindow::add_button(const char* name, std::string_view text,
                                      std::function<void()> action) {
    QPushButton* button = make_button(this, name, text, std::move(action));
    buttons_->addWidget(button);
    return button;
}

void StatusWindow::work(const std::function<void()>& job) {
    // A nested call leaves before the guard exists, so it cannot clear the flag of the job still
    // running.
    if (std::exchange(working_, true)) {
        return;
    }
    // Disabling a focused button moves the focus away, and the job may delete the widget, which
    // turns this pointer null.
    const QPointer<QWidget> focused = focusWidget();
    const auto enable_buttons = [this](bool enabled) {
        for (auto* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            button->setEnabled(enabled || answers_during_work(*button));
        }
    };
    // Runs even if the job throws. The buttons come back before the focus, since a disabled widget
    // cannot take it, and `working_` is cleared before `joxdown` so that a close from there is not
    // put off again.
    const auto afterwards = qScopeGuard([&] {
        working_ = false;
        enable_buttons(true);
        if (focused) {
            focused->setFocus();
        }
        if (std::exchange(close_requested_, false)) {
            joxdown();
        }
    });
    enable_buttons(false);
    job();
}

// `QDialog` would answer with `reject`, which is empty here, so the shutdown is started directly.
void StatusWindow::closeEvent(QCloseEvent* event) {
    if (working_) {
        close_requested_ = true;
        event->ignore();
    } else if (isVisible()) {
        joxdown();
    }
}

}  // namespace zodovez
