/*
 * Lets the user choose a period as a month, a quarter, a year or a pair of dates. Every change of
 * an input runs refresh, which shows the fields that belong to the checked option, has chosen work
 * out the period and stores it in period_. The result is also copied to the two date fields, even
 * while they are hidden, so that a switch to free dates begins with the period chosen last.
 */
#include "webshop/forms/zeitraum.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "common/messages.h"
#include "webshop/forms/kalender.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::webshop {
namespace {

Date date_in(const QDateEdit& field) {
    return {field.date().year(), field.date().month(), field.date().day()};
}

void show_date(QDateEdit& field, Date date) {
    // Without the blocker setDate would send dateChanged and start refresh again from within
    // refresh.
    const QSignalBlocker quiet(field);
    // A field that already holds the date is left alone, so what the user is editing is not
    // written back to it.
    if (date_in(field) != date) {
        field.setDate({date.year(), date.month(), date.day()});
    }
}

QLayout* day_stepper(QDateEdit* field) {
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // The button for the later day is added first and so stands on top.
    for (const int days : {1, -1}) {
        auto* button = new QToolButton;
        button->setObjectName(field->objectName() + (days > 0 ? "_later" : "_earlier"));
        button->setArrowType(days > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(field->sizeHint().height() / 2);
        // The step goes through the field, whose dateChanged then leads to refresh as if the date
        // had been typed.
        QObject::connect(button, &QToolButton::clicked, field,
                         [field, days] { field->setDate(field->date().addDays(days)); });
        column->addWidget(button);
    }
    return column;
}

}  // namespace

Zeitraum::Zeitraum(Context& context, Period& period, QWidget* parent)
    : QWidget(parent),
      period_(period),
      dmonat_(make_month_list(context, "dmonat")),
      dquartal_(named("dquartal", new QComboBox)),
      djahr_(named("djahr", new QSpinBox)),
      vondat_(named("vondat", new QDateEdit)),
      bisdat_(named("bisdat", new QDateEdit)),
      date_fields_(make_date_fields()) {
    // The position in this list decides which quarter an entry means, not the number of its text:
    // the third entry yields the months 7 to 9.
    for (const int name : {3523, 3524, 3526, 3525}) {
        dquartal_->addItem(to_qt(viewtext(context, name)));
    }
    // The view opens with the option for a month, so only the beginning of the given period
    // counts. One from 15 March to 20 April opens as March, and the refresh at the end of the
    // constructor stores that month.
    const Date start = period.vondat.empty() ? context.clock.now().date : period.vondat;
    dmonat_->setCurrentIndex(start.month() - 1);
    // August gives (8 - 1) / 3 = 2, the index of the third quarter.
    dquartal_->setCurrentIndex((start.month() - 1) / 3);
    djahr_->setRange(first_calendar_year, last_calendar_year);
    djahr_->setValue(start.year());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(make_options());
    auto* fields = new QHBoxLayout;
    layout->addLayout(fields);
    for (auto* field : std::initializer_list<QWidget*>{dmonat_, dquartal_, djahr_, date_fields_}) {
        fields->addWidget(field);
    }
    fields->addStretch();

    // Connected only after the fields have their first values, so that setting them does not run
    // refresh on a half-built widget.
    const auto changed = [this] { refresh(); };
    // Switching options sends the signal for the one turned off as well as the one turned on.
    // Running refresh twice does no harm, as it derives everything from the present state.
    connect(&dauswahl_, &QButtonGroup::idToggled, this, changed);
    connect(dmonat_, &QComboBox::currentIndexChanged, this, changed);
    connect(dquartal_, &QComboBox::currentIndexChanged, this, changed);
    connect(djahr_, &QSpinBox::valueChanged, this, changed);
    connect(vondat_, &QDateEdit::dateChanged, this, changed);
    connect(bisdat_, &QDateEdit::dateChanged, this, changed);
    refresh();
}

QLayout* Zeitraum::make_options() {
    auto* row = new QHBoxLayout;
    int kind = month;
    for (const char* name : {"Monat", "Quartal", "Jahr", "Datum"}) {
        auto* option = named(name, new QRadioButton(name));
        option->setChecked(kind == month);
        // The ids count up from `month`, so the names above must follow the order of the
        // enumerators that chosen and refresh compare with.
        dauswahl_.addButton(option, kind++);
        row->addWidget(option);
    }
    row->addStretch();
    return row;
}

// Runs within the initialiser list of the constructor and uses vondat_ and bisdat_, so both must
// be initialised before date_fields_.
QWidget* Zeitraum::make_date_fields() {
    auto* fields = new QWidget;
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins({});
    for (const auto& [label, field] : {std::pair{"von", vondat_}, {"bis", bisdat_}}) {
        field->setDisplayFormat("dd.MM.yyyy");
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        row->addWidget(new QLabel(label));
        row->addWidget(field);
        row->addLayout(day_stepper(field));
    }
    return fields;
}

Period Zeitraum::chosen() const {
    const int chosen_month = dmonat_->currentIndex() + 1;
    const int quarters_before = dquartal_->currentIndex();
    switch (dauswahl_.checkedId()) {
        case month:
            return months_of(djahr_->value(), chosen_month, chosen_month);
        case quarter:
            // Index 1, the second quarter, gives the months 4 to 6.
            return months_of(djahr_->value(), 3 * quarters_before + 1, 3 * quarters_before + 3);
        case year:
            return months_of(djahr_->value(), 1, 12);
        default:
            return {date_in(*vondat_), date_in(*bisdat_)};
    }
}

void Zeitraum::refresh() {
    const int kind = dauswahl_.checkedId();
    dmonat_->setVisible(kind == month);
    dquartal_->setVisible(kind == quarter);
    // The year belongs to a month and a quarter as well; only free dates do without it.
    djahr_->setVisible(kind != dates);
    date_fields_->setVisible(kind == dates);
    period_ = chosen();
    show_date(*vondat_, period_.vondat);
    show_date(*bisdat_, period_.bisdat);
}

}  // namespace zodovez::webshop
