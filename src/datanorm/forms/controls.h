#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>
#include <string_view>

// The pieces that normbridge's forms are made of. Each belongs to the layout that it is put into.

namespace zodovez::datanorm {

/// `text` marks its hot key as `caption` expects. The Enter key presses no such button.
QPushButton* make_button(const char* name, std::string_view text, std::function<void()> action);

/// A line and a box of several lines that only show a text.
QLineEdit* make_display(const char* name);
QPlainTextEdit* make_text_box(const char* name, int lines);
/// A box for a text of lines of at most `columns` characters, as the supplier's files hold them. It
/// shows each such line whole and unwrapped, in the system's fixed-pitch font, and `lines` of them
/// without scrolling. A box that has no scroll bar is no higher than that.
enum class Scrolling { none, up_and_down };
QPlainTextEdit* make_column_box(const char* name, int columns, int lines, Scrolling scrolling);
/// Shows a text from its beginning, without the blanks behind it.
void display(QLineEdit* line, std::string_view text);
void display(QPlainTextEdit* box, std::string_view text);

/// A framed explanation that wraps.
QLabel* make_explanation(const char* name, std::string_view text);

/// A box for a number with decimal comma and thousands separators, which reads a typed text as a
/// pasted one. Points that group its digits in threes separate thousands: 1.250 is 1250. Otherwise
/// the last point of a text without a comma is the decimal comma, 1.25 is 1,25, and the box takes
/// no text with a point of any other kind, such as 0.125.
QDoubleSpinBox* make_number_box(const char* name, int decimals, double lowest, double highest);

/// A list with fixed columns, of which one row is marked.
QTreeWidget* make_list(const char* name, std::initializer_list<std::string_view> headings);
void add_row(QTreeWidget* list, std::initializer_list<std::string_view> cells);
void fit_columns(QTreeWidget* list);

/// Makes a line as wide as that many characters need.
void limit_width(QWidget* line, int characters);
/// Controls side by side. A null stands for the room that is left over.
QHBoxLayout* side_by_side(std::initializer_list<QWidget*> controls);

/// A window that stays on top and has no buttons to minimise or maximise it.
class TopDialog : public QDialog {
protected:
    TopDialog(QWidget* parent, const char* name, std::string_view title);
};

}  // namespace zodovez::datanorm
