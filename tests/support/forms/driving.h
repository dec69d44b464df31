#pragma once

#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// Drives forms as a user would.

namespace zodovez::test {

/// The control of that object name. Throws when the form has none of that type.
template <class Control = QWidget>
Control& control(const QWidget& form, const char* name) {
    for (QWidget* candidate : form.findChildren<QWidget*>(name)) {
        if (auto* found = dynamic_cast<Control*>(candidate)) {
            return *found;
        }
    }
    throw std::runtime_error(std::string("the form has no control ") + name);
}

/// Shows the form and waits until it has the keyboard.
void show(QWidget& form);
/// Clicks with the mouse; a check box or radio button on its mark. Throws for a hidden control.
void click(QWidget& target);
void click(const QWidget& form, const char* name);
/// Replaces the control's content by typing.
void type(QWidget& target, const QString& text);
void press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// Has `visit` work the next modal window that opens. That window is closed if `visit` fails.
void on_next_dialog(std::function<void(QWidget&)> visit);

/// Keeps a picture as NAME.png in the folder that `ZODOVEZ_SCREENSHOTS` names, if that is set.
void save_screenshot(QWidget& form, std::string_view name);

}  // namespace zodovez::test
