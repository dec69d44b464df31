#pragma once

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <array>

#include "common/context.h"
#include "webshop/library/calendar.h"

namespace zodovez::webshop {

/// A list of the twelve months.
QComboBox* make_month_list(Context& context, const char* name);

/// A month as six weeks of day buttons, under a list of months and one of years.
class MonthView final : public QWidget {
public:
    MonthView(Context& context, Date selected);

    Date selected() const { return selected_; }

    /// Selects the date, shows its month and gives its cell the focus.
    void kal_refresh(Date date);

private:
    bool eventFilter(QObject* target, QEvent* event) override;
    bool handle_key(std::size_t cell, const QKeyEvent& key);
    QPushButton* make_cell(std::size_t cell);

    Date selected_;
    QComboBox* months_;
    QComboBox* years_;
    std::array<QPushButton*, MonthGrid().size()> cells_{};
};

class Kalender final : public QDialog {
public:
    Kalender(Context& context, Date date, QWidget* parent = nullptr);

    Date selected() const { return view_->selected(); }

private:
    MonthView* view_;
};

/// Lets the user pick a date, beginning at this one or today. Cancelling gives `date` back.
Date kalender(Context& context, Date date, QWidget* parent = nullptr);

}  // namespace zodovez::webshop
