#include "datanorm/forms/controls.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QStyle>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {
namespace {

QStringList to_list(std::initializer_list<std::string_view> texts) {
    QStringList list;
    for (const std::string_view text : texts) {
        list.append(to_qt(trim(text)));
    }
    return list;
}

/// Asks for no more room than its least number of lines needs.
class TextBox final : public QPlainTextEdit {
public:
    QSize sizeHint() const override {
        return {QPlainTextEdit::sizeHint().width(), minimumHeight()};
    }
};

bool all_digits(const QString& text) {
    return !text.isEmpty() &&
           std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// Whether the points of `number` stand before groups of three digits behind a first group of one
/// to three that does not begin with 0, as in "-1.250.000".
bool points_group_in_threes(QString number) {
    number = number.trimmed();
    if (number.startsWith(u'-') || number.startsWith(u'+')) {
        number.remove(0, 1);
    }
    const std::optional<std::string> text = from_qt(number);
    return number.contains(u'.') && text && grouped_in_threes(*text, '.');
}

/// The text as the box reads it, as long as the given one. Points that group the digits in threes
/// separate thousands, so 1.250 is 1250. In a text without a comma, the last point is the decimal
/// comma when it is the only point or the points before it group so: 1.25 is 1,25 and 1.250.5 is
/// 1.250,5. Any other point makes the text unreadable, where it would pass for a thousands
/// separator and make 125 of 0.125 or of 1.25.
QString as_read(QString text) {
    const qsizetype point = text.lastIndexOf(u'.');
    const qsizetype comma = text.indexOf(u',');
    const auto unreadable = [&] { return text.replace(u'.', u','); };
    if (point < 0 || (comma >= 0 && point > comma)) {
        return text;
    }
    if (comma >= 0) {
        return points_group_in_threes(text.left(comma)) ? text : unreadable();
    }
    if (points_group_in_threes(text)) {
        return text;
    }
    const QString head = text.left(point), tail = text.mid(point + 1).trimmed();
    if ((!head.contains(u'.') || points_group_in_threes(head)) &&
        (tail.isEmpty() || all_digits(tail))) {
        text[point] = u',';
        return text;
    }
    return unreadable();
}

/// Reads its text by one rule, whether it was typed or pasted: see `as_read`.
class NumberBox final : public QDoubleSpinBox {
public:
    QValidator::State validate(QString& text, int& position) const override {
        QString read = as_read(text);
        return QDoubleSpinBox::validate(read, position);
    }

    double valueFromText(const QString& text) const override {
        return QDoubleSpinBox::valueFromText(as_read(text));
    }
};

/// Tells at a glance what can be typed into from what cannot.
void shade(QWidget* control) {
    QPalette palette = control->palette();
    palette.setBrush(QPalette::Base, palette.alternateBase());
    control->setPalette(palette);
}

}  // namespace

QPushButton* make_button(const char* name, std::string_view text, std::function<void()> action) {
    auto* button = new QPushButton(caption(text));
    button->setObjectName(name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

QLineEdit* make_display(const char* name) {
    auto* line = new QLineEdit;
    line->setObjectName(name);
    line->setReadOnly(true);
    line->setFocusPolicy(Qt::ClickFocus);
    shade(line);
    return line;
}

QPlainTextEdit* make_text_box(const char* name, int lines) {
    auto* box = new TextBox;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setMinimumHeight(lines * box->fontMetrics().lineSpacing() + 14);
    shade(box);
    return box;
}

QPlainTextEdit* make_column_box(const char* name, int columns, int lines, Scrolling scrolling) {
    QPlainTextEdit* box = make_text_box(name, lines);
    if (scrolling == Scrolling::none) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (box->font().pointSizeF() > 0) {
        fixed.setPointSizeF(box->font().pointSizeF());
    }
    box->setFont(fixed);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lines of a fixed width often line up a table with blanks, which wrapping would undo.
    const QFontMetrics metrics(fixed);
    const int frame = 2 * box->frameWidth();
    const int margins = 2 * qCeil(box->document()->documentMargin());
    const int scroll_bar = box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                               ? 0
                               : box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    box->setMinimumWidth(metrics.horizontalAdvance(QString(columns, 'M')) + box->cursorWidth() +
                         margins + frame + scroll_bar);
    box->setMinimumHeight(lines * metrics.lineSpacing() + margins + frame);
    if (scrolling == Scrolling::none) {
        box->setFixedSize(box->minimumSize());
    }
    return box;
}

void display(QLineEdit* line, std::string_view text) {
    line->setText(to_qt(trim_right(text)));
    line->setCursorPosition(0);
}

void display(QPlainTextEdit* box, std::string_view text) {
    box->setPlainText(to_qt(replace_all(trim_right(text), crlf, "\n")));
}

QLabel* make_explanation(const char* name, std::string_view text) {
    auto* label = new QLabel(to_qt(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(5);
    return label;
}

QDoubleSpinBox* make_number_box(const char* name, int decimals, double lowest, double highest) {
    auto* box = new NumberBox;
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setRange(lowest, highest);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    // A turn of the mouse wheel must not change a price unnoticed.
    box->setSingleStep(0);
    return box;
}

QTreeWidget* make_list(const char* name, std::initializer_list<std::string_view> headings) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setHeaderLabels(to_list(headings));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsMovable(false);
    return list;
}

void add_row(QTreeWidget* list, std::initializer_list<std::string_view> cells) {
    list->addTopLevelItem(new QTreeWidgetItem(to_list(cells)));
}

void fit_columns(QTreeWidget* list) {
    constexpr int gap = 20;
    for (int column = 0; column + 1 < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        list->setColumnWidth(column, list->columnWidth(column) + gap);
    }
}

void limit_width(QWidget* line, int characters) {
    line->setFixedWidth(line->fontMetrics().horizontalAdvance('N') * characters + 14);
}

QHBoxLayout* side_by_side(std::initializer_list<QWidget*> controls) {
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls) {
        if (control != nullptr) {
            row->addWidget(control);
        } else {
            row->addStretch();
        }
    }
    return row;
}

TopDialog::TopDialog(QWidget* parent, const char* name, std::string_view title)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(name);
    setWindowTitle(to_qt(title));
}

}  // namespace zodovez::datanorm
