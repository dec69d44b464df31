#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <string>
#include <string_view>

#include "table/record.h"

namespace zodovez::synchronisation {

/// The working copy of a row, and the maker of controls that edit one of its fields each.
/// A field keeps its stored value until the user changes its control.
class BoundRow {
public:
    /// `changed` is called after each change.
    BoundRow(Record row, std::function<void()> changed)
        : row_(std::move(row)), changed_(std::move(changed)) {}

    const Record& row() const { return row_; }

    QCheckBox* check_box(const char* name, std::string_view text, const std::string& field);
    /// A character that code page 1252 lacks reaches the row as "?".
    QLineEdit* text_box(const char* name, const std::string& field);
    /// For whole numbers from 0 to `most`.
    QSpinBox* spinner(const char* name, const std::string& field, int most);

private:
    void set(const std::string& field, const Value& value);

    Record row_;
    std::function<void()> changed_;
};

}  // namespace zodovez::synchronisation
