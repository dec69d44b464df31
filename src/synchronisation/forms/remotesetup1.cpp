/*
 * Shows the stations with buttons to add, remove and edit them, and a box to choose the mail
 * account for the exchange. `rows_` mirrors the visible list line by line, and `reload` renews
 * both together. Every edit goes through `edit`, and closing ends in `done`, which stores the
 * account and packs the table before the window may go.
 */
#include "synchronisation/forms/remotesetup1.h"

#include <QBoxLayout>
#include <QLabel>
#include <algorithm>
#include <utility>

#include "common/messages.h"
#include "mailer/forms/konten.h"
#include "synchronisation/forms/syncsetup.h"
#include "synchronisation/stations/account_choice.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {
namespace {

template <class Control>
Control* skipped_by_tab(Control* control) {
    // Tab passes the control by, while a click still gives it the focus.
    control->setFocusPolicy(Qt::ClickFocus);
    return control;
}

}  // namespace

Remotesetup1::Remotesetup1(Context& context, StationEditor& stations)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(context),
      stations_(stations),
      verbindung_(preselected_account(context)),
      list_(make_list(this, {"Remote-Station", "E-Mail-Adresse"}, 80, [this] { edit_selected(); })),
      accounts_(skipped_by_tab(named("Combo1", new QComboBox(this)))) {
    setObjectName("kontenxx");
    setWindowTitle("movanepro Zodovez: Synchronisation [Setup]");

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(list_, 0, 0);
    layout->addLayout(make_buttons(), 0, 1);
    layout->addLayout(make_account_row(), 1, 0);
    layout->addWidget(make_button(this, "Command5", "\\<Schließen"_1252,
                                  [this] {
                                      // Must come before `accept`, which leads to `done` and so to
                                      // the packing.
                                      derive_selected();
                                      accept();
                                  }),
                      1, 1);

    // `textActivated` reports only a choice by the user. The filling in `offer_accounts` therefore
    // leaves `verbindung_` as it is.
    connect(accounts_, &QComboBox::textActivated, this,
            [this](const QString& name) { verbindung_ = from_qt(name).value_or(""); });
    offer_accounts();
    // Needs the buttons from `make_buttons`, since it enables or disables two of them.
    reload(std::nullopt);
}

void Remotesetup1::done(int result) {
    const bool stored = store_account_choice(context_, verbindung_);
    // `pack` stands first so that it runs even when the account could not be stored.
    // `std::exchange` returns the old flag: the first failure gives false and keeps the window
    // open without a question, and each later failure asks.
    if ((stations_.pack() && stored) ||
        (std::exchange(closing_failed_, true) &&
         meldung(context_, "Soll das Programm trotzdem beendet werden?"))) {
        QDialog::done(result);
    } else {
        // The packing may have succeeded although the account was not stored, so the rows and
        // their positions are read again.
        reload(std::nullopt);
    }
}

QLayout* Remotesetup1::make_buttons() {
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(make_button(this, "Command1", "Hin\\<zufügen"_1252,
                                   [this] { edit(stations_.blank_row()); }));
    remove_ = skipped_by_tab(
        make_button(this, "Command2", "\\<Entfernen", [this] { remove_selected(); }));
    properties_ = skipped_by_tab(
        make_button(this, "Command3", "E\\<igenschaften", [this] { edit_selected(); }));
    buttons->addWidget(remove_);
    buttons->addWidget(properties_);
    buttons->addStretch();
    return buttons;
}

QLayout* Remotesetup1::make_account_row() {
    auto* row = new QHBoxLayout;
    row->addWidget(named("Label10", new QLabel(to_qt("E-Mail-Konto für den Abgleich:"_1252))));
    row->addWidget(accounts_, 1);
    row->addWidget(skipped_by_tab(make_button(this, "Command4", "\\<E-Mail Setup", [this] {
        mailer::ekontenverwaltung(context_, this);
        offer_accounts();
    })));
    return row;
}

std::optional<Record> Remotesetup1::selected() const {
    const int row = list_->currentIndex().row();
    // Without a current line the row is -1. Otherwise it is also the index into `rows_`, which
    // holds only while the list keeps the order in which `reload` filled it.
    return row < 0 ? std::nullopt : std::optional(rows_[static_cast<std::size_t>(row)]);
}

void Remotesetup1::reload(std::optional<RecordNumber> selection) {
    list_->clear();
    rows_ = stations_.rows();
    for (const Record& row : rows_) {
        list_->addTopLevelItem(
            new QTreeWidgetItem({to_qt(row.trimmed("BEZEICH")), to_qt(row.trimmed("EMAILADR"))}));
    }
    const auto wanted = std::ranges::find(rows_, selection.value_or(0), &Record::position);
    const auto row = wanted == rows_.end() ? 0 : wanted - rows_.begin();
    list_->setCurrentItem(list_->topLevelItem(static_cast<int>(row)));
    remove_->setEnabled(!rows_.empty());
    properties_->setEnabled(!rows_.empty());
    list_->setFocus();
}

void Remotesetup1::edit(const Record& row) {
    Syncsetup dialog(context_, stations_, row, this);
    dialog.exec();
    // Without a position from the dialog the list stays as it is, and the lists are derived for
    // the station selected before. With one, `reload` has already moved the selection to that
    // station.
    if (dialog.position()) {
        reload(dialog.position());
    }
    derive_selected();
    list_->setFocus();
}

void Remotesetup1::edit_selected() {
    if (const auto row = selected()) {
        // `selected` returned a copy, so the reference stays valid when `reload` replaces `rows_`.
        edit(*row);
    }
}

void Remotesetup1::remove_selected() {
    if (const auto row = selected(); row && stations_.remove(row->position())) {
        reload(std::nullopt);
    }
    list_->setFocus();
}

void Remotesetup1::derive_selected() {
    if (const auto row = selected()) {
        stations_.derive_lists(row->position());
    }
}

void Remotesetup1::offer_accounts() {
    accounts_->clear();
    for (const mailer::ListedAccount& account : mailer::list_accounts(context_)) {
        accounts_->addItem(to_qt(account.name));
    }
    // An empty entry stands in when there are no accounts, and it matches an empty `verbindung_`
    // below.
    if (accounts_->count() == 0) {
        accounts_->addItem("");
    }
    // For an account that is not on offer `findText` returns -1 and the box shows no choice.
    // `verbindung_` keeps the name, and `done` stores it unless the user picks another.
    accounts_->setCurrentIndex(accounts_->findText(to_qt(verbindung_)));
}

}  // namespace zodovez::synchronisation
