/*
 * Lets the user pick a date from a month of day buttons, by mouse, by keyboard or through the
 * lists of months and years. Each of these ways works out a new date with the calendar functions
 * and passes it to kal_refresh, which stores it in selected_ and redraws the whole view from it.
 * An event filter on the day buttons sees their keys first. The function kalender runs the view in
 * a modal dialog and hands back the selection only if it was accepted.
 */
#include "webshop/forms/kalender.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <optional>

#include "base/literal.h"
#include "common/messages.h"
#include "webshop/forms/button_row.h"
#include "webshop/library/wording.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::webshop {
namespace {

constexpr int week = 7;

/// By how many cells the key moves the selection.
std::optional<int> step_of(int key) {
    switch (key) {
        case Qt::Key_Down:
            return week;
        case Qt::Key_Up:
            return -week;
        case Qt::Key_Right:
            return 1;
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter selects the focused cell itself. As a step it is also consumed by the filter,
            // so it does not press a button of the dialog.
            return 0;
        default:
            return std::nullopt;
    }
}

QComboBox* make_year_list() {
    auto* list = named("Combo2", new QComboBox);
    // The entries must run without gaps from first_calendar_year, because the view turns an index
    // back into a year by adding that constant.
    for (int year = first_calendar_year; year <= last_calendar_year; ++year) {
        list->addItem(QString::number(year));
    }
    return list;
}

}  // namespace

QComboBox* make_month_list(Context& context, const char* name) {
    auto* list = named(name, new QComboBox);
    // Callers take the index plus 1 as the month, so the list has to begin with January and stay
    // in order.
    for (int month = 1; month <= 12; ++month) {
        list->addItem(to_qt(cmonthgerman(context, {first_calendar_year, month, 1})));
    }
    return list;
}

MonthView::MonthView(Context& context, Date selected)
    : months_(make_month_list(context, "Combo1")), years_(make_year_list()) {
    months_->setToolTip(to_qt("Monat auswählen"_1252));
    years_->setToolTip(to_qt("Jahr auswählen"_1252));
    // `activated` is sent only for a choice by the user. When kal_refresh sets the index of a
    // list, no signal comes back and no loop arises.
    connect(months_, &QComboBox::activated, this,
            [this](int index) { kal_refresh(kal_monat(selected_, index + 1)); });
    connect(years_, &QComboBox::activated, this,
            [this](int index) { kal_refresh(kal_jahr(selected_, first_calendar_year + index)); });

    // The order of adding is the order of the Tab key.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->setSpacing(2);
    grid->addWidget(months_, 0, 0, 1, 4);
    int column = 0;
    for (const char* day : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}) {
        grid->addWidget(new QLabel(day), 1, column++, Qt::AlignCenter);
    }
    grid->setRowMinimumHeight(1, fontMetrics().height() * 2);
    for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
        cells_[cell] = make_cell(cell);
        const int place = static_cast<int>(cell);
        // The days start in row 2, below the lists and the names of the weekdays. Cell 10 lands in
        // row 3, column 3, under "Do".
        grid->addWidget(cells_[cell], 2 + place / week, place % week);
    }
    grid->addWidget(years_, 0, 4, 1, 3);
    // Comes last because it writes to every cell and to both lists.
    kal_refresh(selected);
}

QPushButton* MonthView::make_cell(std::size_t cell) {
    auto* button = new QPushButton;
    button->setObjectName(QString("Command%1").arg(cell + 2));
    button->setCheckable(true);
    // Push buttons in a dialog are auto-default otherwise, and the focused day would become the
    // button that Enter presses.
    button->setAutoDefault(false);
    button->setMinimumSize(fontMetrics().height() * 3, fontMetrics().height() * 2);
    // Ignoring the width of the captions lets the columns share the space evenly.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this,
            [this, cell] { kal_refresh(kal_click(selected_, cell)); });
    return button;
}

void MonthView::kal_refresh(Date date) {
    selected_ = date;
    months_->setCurrentIndex(date.month() - 1);
    years_->setCurrentIndex(years_->findText(QString::number(date.year())));
    const MonthGrid days = kal_rechne(date);
    for (std::size_t cell = 0; cell < days.size(); ++cell) {
        QPushButton& button = *cells_[cell];
        QFont weighted = font();
        // Days of the neighbouring months fill up the grid; they appear flat and not bold, but can
        // be clicked like the others.
        weighted.setBold(days[cell].month() == date.month());
        button.setFont(weighted);
        button.setFlat(!weighted.bold());
        button.setText(QString::number(days[cell].day()));
        // A click toggles a checkable button by itself. Setting the state anew for every cell
        // keeps the selected day checked when it is clicked again.
        button.setChecked(days[cell] == date);
        // The whole grid is one stop of the Tab key.
        button.setFocusPolicy(button.isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        if (button.isChecked()) {
            button.setFocus();
        }
    }
}

bool MonthView::eventFilter(QObject* target, QEvent* event) {
    // The cast of the event is reached only after its type has been tested. Other events return
    // false and go on to the button.
    const auto cell = static_cast<std::size_t>(std::ranges::find(cells_, target) - cells_.begin());
    return event->type() == QEvent::KeyPress && handle_key(cell, *static_cast<QKeyEvent*>(event));
}

bool MonthView::handle_key(std::size_t cell, const QKeyEvent& key) {
    const auto step = step_of(key.key());
    // Arrows and Enter on the keypad carry the keypad modifier, which is therefore ignored. With
    // another modifier, such as Ctrl, nothing moves, yet the key is still consumed below.
    if (step && (key.modifiers() & ~Qt::KeypadModifier) == 0) {
        const int next = static_cast<int>(cell) + *step;
        // A step beyond the grid falls back to the cell it started from. In a grid of 42 cells,
        // Down from cell 40 would lead to 47, so cell 40 is taken.
        const bool inside = next >= 0 && next < std::ssize(cells_);
        kal_refresh(kal_click(selected_, inside ? static_cast<std::size_t>(next) : cell));
    }
    return step.has_value();
}

Kalender::Kalender(Context& context, Date date, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      view_(named("Kalender1", new MonthView(context, date))) {
    setWindowTitle(to_qt(viewtext(context, 3661)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    auto* take = make_button(this, "command1", "Übernehmen"_1252, [this] { accept(); });
    auto* cancel = make_button(this, "Command2", "Abbruch", [this] { reject(); });
    take->setToolTip(to_qt("Das gewählte Datum übernehmen"_1252));
    cancel->setToolTip(to_qt("Das Datum nicht ändern"_1252));
    button_ausrichtung(context, *layout,
                       {{take, ButtonPicture::tick}, {cancel, ButtonPicture::cross}});
    masken_uebersetzung(*this);
    view_->kal_refresh(date);
}

Date kalender(Context& context, Date date, QWidget* parent) {
    // Today only serves as the starting point for an empty date. `date` itself stays unchanged, so
    // cancelling then gives back the empty date.
    Kalender dialog(context, date.empty() ? context.clock.now().date : date, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.selected() : date;
}

}  // namespace zodovez::webshop
