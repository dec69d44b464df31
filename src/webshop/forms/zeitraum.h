#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QWidget>

#include "common/context.h"
#include "webshop/library/calendar.h"

namespace zodovez::webshop {

/// Lets the user choose a month, a quarter, a year or two dates.
class Zeitraum final : public QWidget {
public:
    /// Begins with the month of the period's first day, and writes every choice into `period`.
    Zeitraum(Context& context, Period& period, QWidget* parent = nullptr);

private:
    enum Kind { month, quarter, year, dates };

    QLayout* make_options();
    QWidget* make_date_fields();
    Period chosen() const;
    void refresh();

    Period& period_;
    QButtonGroup dauswahl_;
    QComboBox* dmonat_;
    QComboBox* dquartal_;
    QSpinBox* djahr_;
    QDateEdit* vondat_;
    QDateEdit* bisdat_;
    QWidget* date_fields_;
};

}  // namespace zodovez::webshop
