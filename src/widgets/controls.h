#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <string_view>

#include "common/context.h"

// The controls that several forms are made of.

namespace zodovez {

template <class Control>
Control* named(const char* name, Control* control) {
    control->setObjectName(name);
    return control;
}

/// "\<" in the text marks the hot key.
QPushButton* make_button(QWidget* form, const char* name, std::string_view text,
                         std::function<void()> action);

/// The list `List1`, with columns of equal width that together hold about `characters`. Enter
/// and a double click on an entry call `open`; Enter in an empty list is left to the form.
QTreeWidget* make_list(QWidget* form, const QStringList& headings, int characters,
                       std::function<void()> open);

/// Selects its whole content when it is entered, also with the mouse.
class SelectingEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool entered_by_mouse_ = false;
};

/// Lets the Tab key reach a group of options at the chosen one, or at the first while none is
/// chosen, as Windows does. The arrow keys move between them.
void tab_to_chosen(const QList<QAbstractButton*>& options);

/// Lets the box take `most` characters, and says so in a tip whenever it refuses more. A later
/// call replaces the limit.
void limit_length(QLineEdit* edit, int most);

/// What a field holds, with "?" for each character that code page 1252 lacks.
std::string typed_text(const QString& text);

/// Tells the user that the field of that label holds a character which code page 1252 lacks.
void warn_of_foreign_character(Context& context, std::string_view label);

}  // namespace zodovez
