#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <functional>
#include <vector>

#include "datanorm/forms/controls.h"
#include "datanorm/import.h"

namespace zodovez::datanorm {

/// The tab "Parameter". Every edit is stored at once in the chosen supplier's settings.
class ParameterPage final : public QWidget {
public:
    /// `bring_to_front` shows this tab, when the cursor must go back into one of its boxes.
    ParameterPage(Import& import, std::function<void()> bring_to_front);

    /// Shows the settings of the supplier that is chosen now.
    void load();
    /// Whether the box for the number of digits is about to take the cursor back.
    bool holds_cursor() const { return refusing_; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    struct Option {
        const char* name;
        std::string_view text;
    };

    QGroupBox* make_parameter();
    QGroupBox* make_parameter2();
    QCheckBox* check_box(const char* name, std::string_view text, bool SupplierSettings::*member);
    /// Radio buttons for the values 1, 2 and so on.
    template <class Number>
    QWidget* options(Number SupplierSettings::*member, std::initializer_list<Option> choices);
    QLineEdit* text_box(const char* name, int length, std::string SupplierSettings::*member);
    QLineEdit* digits_box();
    QDoubleSpinBox* tax_box();
    void change(const std::function<void(SupplierSettings&)>& edit);
    void enable_dependents();
    void refuse_digits();

    Import& import_;
    std::function<void()> bring_to_front_;
    /// Each puts one setting into its control.
    std::vector<std::function<void(const SupplierSettings&)>> loaders_;
    QLineEdit* stellen_ = nullptr;
    QWidget* vor_ = nullptr;
    QLineEdit* praefix_ = nullptr;
    bool refusing_ = false;
};

}  // namespace zodovez::datanorm
