#pragma once

#include <QComboBox>
#include <QTabWidget>
#include <functional>
#include <vector>

#include "datanorm/forms/controls.h"
#include "datanorm/import.h"

namespace zodovez::datanorm {

/// Edits one block of price rules, and shows what each makes of the example prices.
class RulePage final : public QWidget {
public:
    RulePage(Import& import, Block block);

protected:
    void showEvent(QShowEvent* /*event*/) override { load(); }

private:
    struct Row {
        QComboBox* kind;
        QComboBox* rechenart;
        QDoubleSpinBox* wert;
        QComboBox* operant;
        QLineEdit* example;
    };

    /// The name of a control, which is that of its field, such as "aw3".
    std::string name_of(std::string_view column, std::size_t row) const;
    Row make_row(std::size_t row);
    QComboBox* choice_box(std::string_view column, std::size_t row, std::string Rule::*member);
    QDoubleSpinBox* amount_box(const std::string& name, std::function<double&(RuleBlock&)> place);
    QHBoxLayout* make_example_prices();
    void change(const std::function<void(RuleBlock&)>& edit);
    void load();
    /// All but the numbers, which would disturb the typing.
    void show_rules();

    Import& import_;
    Block block_;
    std::vector<Row> rows_;
    std::vector<std::function<void(RuleBlock)>> number_loaders_;
};

/// The tab "Preiszuordnung", with a page for each block.
class Preise final : public QTabWidget {
public:
    explicit Preise(Import& import);
};

}  // namespace zodovez::datanorm
