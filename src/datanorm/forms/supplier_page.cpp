/*
 * Shows the chosen supplier and lets the user change the choice in a dialog. The page hands the
 * dialog a list of suppliers, gets back a row number and uses it as an index into that same list.
 * Import keeps the choice; the page reads it back from there, refills its fields and then calls
 * on_choice_. Each field is stored with the Supplier member it shows, so one loop can fill them
 * all.
 */
#include "datanorm/forms/supplier_page.h"

#include <QFormLayout>

#include "base/text.h"
#include "datanorm/forms/help_texts.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {

// The rows must keep the order of `suppliers`, because marked() returns a bare row number. With an
// empty list the button is disabled and there is no row to double-click, so the dialog cannot be
// accepted with nothing marked.
Lieferauswahl::Lieferauswahl(QWidget* parent, std::span<const Supplier> suppliers)
    : TopDialog(parent, "Lieferauswahl", "Lieferantenauswahl"),
      list_(make_list("liste", {"Nr.", "Lieferant", "Plz", "Ort"})) {
    for (const Supplier& supplier : suppliers) {
        add_row(list_, {supplier.liefernr, supplier.firma, supplier.plz, supplier.ort});
    }
    fit_columns(list_);
    list_->setCurrentItem(list_->topLevelItem(0));
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    QPushButton* take = make_button("uebernehmen", "\\<Übernehmen"_1252, [this] { accept(); });
    QPushButton* cancel = make_button("abbrechen", "\\<Abbrechen", [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(side_by_side({nullptr, cancel, take}));
    take->setEnabled(!suppliers.empty());
    take->setDefault(true);
    resize(580, 320);
}

// Without a current row the index is -1, which the cast turns into a huge number, so call this
// only after the dialog was accepted.
std::size_t Lieferauswahl::marked() const {
    return static_cast<std::size_t>(list_->currentIndex().row());
}

SupplierPage::SupplierPage(Import& import, std::function<void()> on_choice)
    : import_(import), on_choice_(std::move(on_choice)) {
    auto* form = new QFormLayout;
    form->addRow("Lieferantennr:",
                 side_by_side({field("liefernr", &Supplier::liefernr, 8),
                               make_button("auswahl", "Auswahl", [this] { choose(); }), nullptr}));
    form->addRow("Firma:", field("firma", &Supplier::firma));
    form->addRow("Abteilung:", field("abteilung", &Supplier::abteilung));
    form->addRow("Anrede:", side_by_side({field("anrede", &Supplier::anrede), new QLabel("Titel"),
                                          field("titel", &Supplier::titel)}));
    form->addRow("Vorname:", field("vorname", &Supplier::vorname));
    form->addRow("Name:", field("name", &Supplier::name));
    form->addRow(to_qt("Straße:"_1252), field("strasse", &Supplier::strasse));
    form->addRow("Plz/Postfach:",
                 side_by_side({field("postfplz", &Supplier::postfplz, 6),
                               field("postfach", &Supplier::postfach, 15), nullptr}));
    form->addRow("Land/Plz/Ort:",
                 side_by_side({field("land", &Supplier::land, 3), field("plz", &Supplier::plz, 6),
                               field("ort", &Supplier::ort)}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_explanation("beschl", beschl));
    layout->addLayout(form);
    layout->addStretch();
}

// choose() fills only the fields registered here, so a field for a supplier's value has to be made
// through this method. With 0 characters the width is not limited.
QLineEdit* SupplierPage::field(const char* name, std::string Supplier::*member, int characters) {
    QLineEdit* line = fields_.emplace_back(make_display(name), member).first;
    if (characters != 0) {
        limit_width(line, characters);
    }
    return line;
}

void SupplierPage::choose() {
    const std::vector<Supplier> suppliers = import_.suppliers();
    if (Lieferauswahl dialog(this, suppliers); dialog.exec() == QDialog::Accepted) {
        import_.choose_supplier(suppliers[dialog.marked()]);
    } else {
        // Cancelling also gives up a supplier chosen earlier.
        import_.forget_supplier();
    }

    // Taken from Import and not from the dialog: if the settings could not be loaded, no supplier
    // is chosen, and the empty one clears the fields. The upper case below affects this copy only.
    Supplier shown = import_.lie().value_or(Supplier{});
    for (std::string* code : {&shown.land, &shown.plz, &shown.postfplz}) {
        *code = upper(*code);
    }
    for (const auto& [line, member] : fields_) {
        display(line, shown.*member);
    }
    on_choice_();
}

}  // namespace zodovez::datanorm
