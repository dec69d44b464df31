/*
 * Makes Qt controls that start with the value of a field and send each change through `set`, which
 * stores it in the row and then calls `changed_`. The connections hold `this`, so the object must
 * stay in place for as long as its controls can send signals.
 */
#include "synchronisation/forms/bound_row.h"

#include "base/text.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {

QCheckBox* BoundRow::check_box(const char* name, std::string_view text, const std::string& field) {
    auto* box = named(name, new QCheckBox(to_qt(text)));
    // Filled before the signal is connected, so that showing the stored value does not count as a
    // change.
    box->setChecked(row_.logical(field));
    QObject::connect(box, &QCheckBox::toggled, [this, field](bool on) { set(field, on); });
    return box;
}

QLineEdit* BoundRow::text_box(const char* name, const std::string& field) {
    auto* box = named(name, new SelectingEdit(to_qt(trim_right(row_.text(field)))));
    limit_length(box, row_.structure().field(field).width);
    QObject::connect(box, &QLineEdit::textChanged,
                     [this, field](const QString& text) { set(field, typed_text(text)); });
    return box;
}

QSpinBox* BoundRow::spinner(const char* name, const std::string& field, int most) {
    auto* box = named(name, new QSpinBox);
    // The range comes first because `setValue` clamps to it: under Qt's default maximum of 99, a
    // stored 500 would show as 99.
    box->setRange(0, most);
    box->setValue(static_cast<int>(row_.number(field)));
    QObject::connect(box, &QSpinBox::valueChanged,
                     [this, field](int number) { set(field, static_cast<double>(number)); });
    return box;
}

void BoundRow::set(const std::string& field, const Value& value) {
    row_.set_value(field, value);
    changed_();
}

}  // namespace zodovez::synchronisation
