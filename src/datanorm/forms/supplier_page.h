#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "datanorm/forms/controls.h"
#include "datanorm/import.h"

namespace zodovez::datanorm {

/// Lets the user pick one of the suppliers.
class Lieferauswahl final : public TopDialog {
public:
    Lieferauswahl(QWidget* parent, std::span<const Supplier> suppliers);

    /// The marked supplier's place in the list. There is one when the dialog was accepted.
    std::size_t marked() const;

private:
    QTreeWidget* list_;
};

/// The tab "Lieferant": the chosen supplier and the button "Auswahl".
class SupplierPage final : public QWidget {
public:
    /// `on_choice` runs whenever the dialog has closed, with a supplier or without.
    SupplierPage(Import& import, std::function<void()> on_choice);

private:
    QLineEdit* field(const char* name, std::string Supplier::*member, int characters = 0);
    void choose();

    Import& import_;
    std::function<void()> on_choice_;
    std::vector<std::pair<QLineEdit*, std::string Supplier::*>> fields_;
};

}  // namespace zodovez::datanorm
