/*
 * Builds the main dialog as a row of tabs above two buttons, one that cancels and one that
 * finishes, all working on the same Import object. Choosing a supplier reloads the parameter page
 * and unlocks the tabs that depend on a supplier. The reading pages are handed a wrapper for their
 * jobs, which marks the dialog as busy and refreshes the controls afterwards, and the final
 * transfer runs through the same wrapper. While it is busy, the close box is refused.
 */
#include "datanorm/forms/datamain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <vector>

#include "datanorm/forms/help_texts.h"
#include "datanorm/forms/parameter_page.h"
#include "datanorm/forms/price_pages.h"
#include "datanorm/forms/reading_pages.h"
#include "datanorm/forms/supplier_page.h"

namespace zodovez::datanorm {
namespace {

constexpr QSize smallest_size(700, 400);
// Index of the first tab that needs a supplier: tabs 0 and 1 stay usable without one. It depends
// on the order of the addTab() calls in add_tabs().
constexpr int tabs_without_supplier = 2;

QWidget* make_hinweis() {
    auto* page = new QWidget;
    QPlainTextEdit* text = make_text_box("beschh", 10);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFocusPolicy(Qt::StrongFocus);
    display(text, beschh);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Voraussetzungen und Importanweisungen:"));
    layout->addWidget(text, 1);
    return page;
}

/// Shows the next enabled page in that direction. Beyond the last page it comes round to the first
/// only where told to.
bool turn(QTabWidget& tabs, int step, bool round) {
    const int count = tabs.count();
    // The search ends when it is back at the page it started from. With seven tabs, going on from
    // 6 gives 7, which wraps to (7 + 7) % 7 = 0; going back from 0 gives -1, which wraps to 6.
    for (int page = tabs.currentIndex() + step; page != tabs.currentIndex(); page += step) {
        if (page < 0 || page >= count) {
            if (!round) {
                return false;
            }
            page = (page + count) % count;
        }
        if (tabs.isTabEnabled(page)) {
            tabs.setCurrentIndex(page);
            return true;
        }
    }
    return false;
}

}  // namespace

Datamain::Datamain(Import& import)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      import_(import),
      tabs_(new QTabWidget),
      parameters_(new ParameterPage(import, [this] { tabs_->setCurrentWidget(parameters_); })),
      finish_(make_button("fertigstellen", "\\<Fertigstellen", [this] { finish(); })) {
    setObjectName("Datamain");
    setWindowTitle("movanepro Zodovez - Datanorm 5.0 - Schnittstelle");
    // Has to run before enable_controls() and place_on_screen(), as both go through the tabs that
    // exist by then.
    add_tabs();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(side_by_side(
        {nullptr, make_button("abbrechen", "Abbrechen", [this] { done(Rejected); }), finish_}));
    enable_controls();
    place_on_screen();
    // A shortcut comes before the control with the cursor, which would take the keys for itself.
    for (const auto& [keys, step] :
         {std::pair{Qt::CTRL | Qt::Key_PageDown, 1}, {Qt::CTRL | Qt::Key_PageUp, -1}}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, step] { turn_page(step); });
    }
}

void Datamain::turn_page(int step) {
    // The pages within a page turn first, and at their end the page around them.
    std::vector<QTabWidget*> around;
    // Climbing from the cursor lists the innermost tab widget first. From the last price page,
    // Ctrl+PgDn finds nothing further in the inner widget, so the outer one turns. Only the last
    // in the list may come round to its start, or an inner one would never hand over.
    for (QWidget* control = QApplication::focusWidget(); control != nullptr && control != this;
         control = control->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            around.push_back(tabs);
        }
    }
    // The buttons below the tabs lie in no tab widget, so from there the main tabs turn.
    if (around.empty()) {
        around.push_back(tabs_);
    }
    for (QTabWidget* tabs : around) {
        if (turn(*tabs, step, tabs == around.back())) {
            return;
        }
    }
}

void Datamain::add_tabs() {
    const Worker worker = [this](const std::function<void()>& job) { work(job); };
    // Runs when the supplier page reports a choice: the parameter page takes over the new settings
    // before the other tabs open.
    const auto on_choice = [this] {
        parameters_->load();
        enable_controls();
    };
    tabs_->setObjectName("seiten");
    tabs_->addTab(make_hinweis(), "Hinweise");
    tabs_->addTab(new SupplierPage(import_, on_choice), "Lieferant");
    tabs_->addTab(parameters_, "Parameter");
    tabs_->addTab(new ArticlePage(import_, worker), "Artikel");
    tabs_->addTab(make_product_group_page(import_, worker), "Warengruppen");
    tabs_->addTab(make_discount_group_page(import_, worker), "Rabattgruppen");
    tabs_->addTab(new Preise(import_), "Preiszuordnung");
}

void Datamain::place_on_screen() {
    // The system's font may need more room than the window's own size gives.
    const QSize least = minimumSizeHint();
    const int wide = std::max(smallest_size.width(), least.width());
    // If the layout needs 640 by 380, the width becomes 700 and the pages are asked what they need
    // with 60 more; the height is then 380 plus that, but at least 400.
    setFixedSize(wide, std::max(smallest_size.height(),
                                least.height() + room_for_wrapping(wide - least.width())));
    const QRect area = screen()->geometry();
    // A window of 700 by 400 on a screen of 1920 by 1080 at the origin lands at 1220 / 2 - 2 = 608
    // and 640 / 2 + 20 = 340.
    move(area.left() + (area.width() - width()) / 2 - 2,
         area.top() + (area.height() - 40 - height()) / 2 + 20);
}

int Datamain::room_for_wrapping(int wider) const {
    // The layouts ask only the pages that have been shown, so each page is asked here.
    int widest = 0;
    int least_height = 0;
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        const QSize least = tabs_->widget(tab)->minimumSizeHint();
        widest = std::max(widest, least.width());
        least_height = std::max(least_height, least.height());
    }
    // Starting at the least height keeps the result from going below 0, since heightForWidth()
    // gives -1 for a page whose height does not depend on its width.
    int height = least_height;
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        height = std::max(height, tabs_->widget(tab)->heightForWidth(widest + wider));
    }
    return height - least_height;
}

void Datamain::closeEvent(QCloseEvent* event) {
    event->setAccepted(!working_);
    if (!working_) {
        // Calls done() directly, because reject() is overridden to do nothing and would leave the
        // window open.
        done(Rejected);
    }
}

void Datamain::work(const std::function<void()>& job) {
    // Puts the old value back on leaving the scope, even by an exception, so the window cannot
    // stay locked.
    const QScopedValueRollback busy(working_, true);
    job();
    enable_controls();
}

void Datamain::enable_controls() {
    for (int tab = tabs_without_supplier; tab < tabs_->count(); ++tab) {
        tabs_->setTabEnabled(tab, import_.lie().has_value());
    }
    finish_->setEnabled(import_.ready());
}

void Datamain::finish() {
    // The hot key presses the button without taking the cursor out of a box that it may not leave.
    finish_->setFocus();
    if (parameters_->holds_cursor()) {
        return;
    }
    work([this] {
        const Outcome outcome = import_.transfer();
        // Any other outcome leaves the window open, so that the user can go on from there.
        if (outcome == Outcome::done || outcome == Outcome::table_in_use) {
            done(outcome == Outcome::done ? Accepted : Rejected);
        }
    });
}

}  // namespace zodovez::datanorm
