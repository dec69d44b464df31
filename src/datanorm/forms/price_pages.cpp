/*
 * Lets the user edit price rules on three pages of the same build, one for each block of the
 * settings. A page has a row for each price field, with lists and an amount that make up the rule,
 * and the result for the example prices. An edit goes through change(), which stores it and lets
 * show_rules() refresh the lists, the enabled state and the results, or reloads the page if the
 * edit is refused. The amounts have loaders of their own that run only on a full load, which also
 * happens each time the page is shown.
 */
#include "datanorm/forms/price_pages.h"

#include <fmt/format.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <array>
#include <utility>

#include "base/decimal.h"
#include "datanorm/forms/help_texts.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {
namespace {

// The caption at an index stands beside the rule with that index, so the order matters. A longer
// list would not compile, but a shorter one would, and leave null captions.
constexpr std::array<const char*, price_fields.size()> row_captions = {
    "Empf. VK-Netto:", "EK-Netto:",   "kalk. EK:",   "VK-Netto 1:",
    "VK-Netto 2:",     "VK-Netto 3:", "VK-Netto 4:", "VK-Netto 5:"};
constexpr std::array explanations = {besch1, besch2, besch3};

/// A drop-down list that neither the mouse wheel nor the page keys turn in passing, as every change
/// is stored. Closed, it changes on the arrow keys alone.
class ChoiceBox final : public QComboBox {
protected:
    void wheelEvent(QWheelEvent* /*event*/) override {}
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                // An ignored key event goes on to the parent widget instead of turning the list.
                event->ignore();
                break;
            default:
                QComboBox::keyPressEvent(event);
        }
    }
};

/// A stored word that is not among the choices shows as blank.
void offer(QComboBox* box, const std::vector<std::string_view>& choices, std::string_view stored) {
    box->clear();
    for (const std::string_view choice : choices) {
        box->addItem(to_qt(choice));
    }
    // findText() gives -1 for a word that is not in the list, and that index clears the selection.
    // Neither this nor the refilling stores anything, because choice_box() listens only to choices
    // by the user.
    box->setCurrentIndex(box->findText(to_qt(stored)));
}

// The blank comes first in each list and lets the user switch a rule off. A guide price can only
// come from the guide price, the other blocks from the list or the net price.
std::vector<std::string_view> kinds_in(Block block) {
    if (block == guide_block) {
        return {"", richtpreis};
    }
    return {"", listenpreis, nettopreis};
}

}  // namespace

RulePage::RulePage(Import& import, Block block) : import_(import), block_(block) {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // Column 0 holds the row captions and column 5 the equals sign, so neither has a heading. The
    // controls of a row are placed by counting from 0 and must keep to this order.
    for (const auto& [column, heading] : {std::pair{1, "Datanorm-Preis:"},
                                          {2, "Rechenart:"},
                                          {3, "Wert:"},
                                          {4, "Operant:"},
                                          {6, "Beispielwert:"}}) {
        grid->addWidget(new QLabel(heading), 0, column);
        grid->setColumnStretch(column, column == 2 ? 3 : 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    for (std::size_t index = 0; index < row_captions.size(); ++index) {
        // The reference holds only until the next emplace_back(), which may move the rows, so it
        // is not used beyond this round.
        const Row& row = rows_.emplace_back(make_row(index));
        int column = 0;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 new QLabel(row_captions[index]), row.kind, row.rechenart, row.wert, row.operant,
                 new QLabel("="), row.example}) {
            grid->addWidget(control, static_cast<int>(index) + 1, column++);
        }
    }
    layout->addLayout(make_example_prices());
    layout->addWidget(
        make_explanation(fmt::format("besch{}", block + 1).c_str(), explanations[block]));
    layout->addStretch();
}

std::string RulePage::name_of(std::string_view column, std::size_t row) const {
    // Block 0 with column "bi" and row 1 gives "abi2": the letter comes from the block, and the
    // number counts from 1.
    return fmt::format("{}{}{}", "abc"[block_], column, row + 1);
}

RulePage::Row RulePage::make_row(std::size_t row) {
    const Row controls{
        choice_box("s", row, &Rule::kind), choice_box("r", row, &Rule::rechenart),
        amount_box(name_of("w", row),
                   [row](RuleBlock& block) -> double& { return block.rules[row].wert; }),
        choice_box("f", row, &Rule::operant), make_display(name_of("e", row).c_str())};
    controls.example->setAlignment(Qt::AlignRight);
    return controls;
}

QComboBox* RulePage::choice_box(std::string_view column, std::size_t row,
                                std::string Rule::*member) {
    auto* box = new ChoiceBox;
    box->setObjectName(to_qt(name_of(column, row)));
    // textActivated is sent only when the user picks an entry, so show_rules() can refill the
    // lists without setting off edits.
    connect(box, &QComboBox::textActivated, this, [this, row, member](const QString& word) {
        change([&](RuleBlock& block) { block.rules[row].*member = from_qt(word).value_or(""); });
    });
    return box;
}

QDoubleSpinBox* RulePage::amount_box(const std::string& name,
                                     std::function<double&(RuleBlock&)> place) {
    QDoubleSpinBox* box = make_number_box(name.c_str(), 2, -999'999.99, 9'999'999.99);
    // `place` finds the number in a block both for loading and for storing. It needs a block it
    // may change, which is why the loader takes its own copy. The blocker stops setValue() from
    // storing the value again.
    number_loaders_.emplace_back([=](RuleBlock stored) {
        const QSignalBlocker quiet(box);
        box->setValue(place(stored));
    });
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, place](double amount) {
        change([&](RuleBlock& block) { place(block) = amount; });
    });
    return box;
}

QHBoxLayout* RulePage::make_example_prices() {
    QDoubleSpinBox* first =
        amount_box(name_of("bi", 0), [](RuleBlock& block) -> double& { return block.example1; });
    // The guide block calculates from one price, so it has no second example.
    if (block_ == guide_block) {
        return side_by_side({nullptr, new QLabel("Beispiel-Richtpreis"), first});
    }
    QDoubleSpinBox* second =
        amount_box(name_of("bi", 1), [](RuleBlock& block) -> double& { return block.example2; });
    return side_by_side({nullptr, new QLabel("Beispiel-Listenpreis:"), first,
                         new QLabel("Beispiel-Nettopreis:"), second});
}

void RulePage::change(const std::function<void(RuleBlock&)>& edit) {
    // Wraps the edit of one block into an edit of the whole settings. After a success the amounts
    // are left alone, as rewriting them would disturb the typing; after a refusal they must go
    // back to the stored values too.
    if (import_.change_settings([&](SupplierSettings& all) { edit(all.blocks[block_]); })) {
        show_rules();
    } else {
        load();
    }
}

void RulePage::load() {
    for (const auto& loader : number_loaders_) {
        loader(import_.settings().blocks[block_]);
    }
    show_rules();
}

void RulePage::show_rules() {
    const RuleBlocks& blocks = import_.settings().blocks;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const Rule& rule = blocks[block_].rules[index];
        const Row& row = rows_[index];
        // A rule opens step by step: without a kind only the first list is enabled, with a kind
        // the second one too, and with both the amount and the operand.
        const bool calculates = !rule.kind.empty() && !rule.rechenart.empty();
        offer(row.kind, kinds_in(block_), rule.kind);
        offer(row.rechenart, {"", addition, subtraktion, multiplikation, division}, rule.rechenart);
        // The suffix matters: a bare "" would make a vector of const char*, which does not fit the
        // other branch.
        offer(row.operant, calculates ? operants_for(rule.rechenart) : std::vector{""_1252},
              rule.operant);
        row.rechenart->setEnabled(!rule.kind.empty());
        row.wert->setEnabled(calculates);
        row.operant->setEnabled(calculates);
        // Every row is worked out anew, not just the edited one. Rounding first leaves the choice
        // of the last digit to round_decimal() and not to the formatting.
        const double example = round_decimal(example_value(blocks, block_, index), 2);
        row.example->setText(QLocale().toString(example, 'f', 2));
    }
}

// Being a tab widget itself, it is found by Datamain::turn_page() as the inner one around the
// cursor. The pages are built without values and load them when they are shown, so a change of
// supplier needs no call here.
Preise::Preise(Import& import) {
    setObjectName("preise");
    setDocumentMode(true);
    addTab(new RulePage(import, list_block), to_qt(listenpreis));
    addTab(new RulePage(import, net_block), to_qt(nettopreis));
    addTab(new RulePage(import, guide_block), to_qt(richtpreis));
}

}  // namespace zodovez::datanorm
