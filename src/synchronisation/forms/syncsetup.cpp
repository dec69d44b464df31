#include "synchronisation/forms/syncsetup.h"

#include <algorithm>

#include "common/messages.h"
#include "common/records.h"
#include "synchronisation/forms/side_tabs.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {

Syncsetup::Syncsetup(Context& context, StationEditor& stations, const Record& row, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      context_(context),
      stations_(stations),
      opened_(row),
      sync_(row, [this] { follow_row(); }),
      pages_(named("Pageframe1", new SideTabs)),
      general_(new Allgemein(sync_)) {
    if (row.position() != 0) {
        position_ = row.position();
    }
    setObjectName("setup");
    setModal(true);

    pages_->addTab(general_, "Grundeinstellung");
    add_table_pages();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(make_buttons());
    // The narrower the dialog, the more lines its texts wrap into; at its least width they must
    // still show whole, whatever the system's font.
    const int least_width = minimumSizeHint().width();
    setMinimumSize(least_width, std::max(minimumSizeHint().height(), heightForWidth(least_width)));

    follow_row();
    general_->findChild<QCheckBox*>()->setFocus();
}

void Syncsetup::add_table_pages() {
    auto tables = exchanged_tables;
    std::ranges::sort(tables, {}, &ExchangedTable::page);
    for (const ExchangedTable& table : tables) {
        auto* page = new QWidget;
        page->setObjectName(to_qt(table.name));
        auto* panels = new QVBoxLayout(page);
        panels->addWidget(new Synctool(sync_, table, Direction::to_station), 2);
        panels->addWidget(new Synctool(sync_, table, Direction::to_head_office), 3);
        pages_->addTab(page, to_qt(table.caption));
    }
}

QLayout* Syncsetup::make_buttons() {
    QPushButton* ok = make_button(this, "Command3", "OK", [this] { confirm(); });
    QPushButton* cancel = make_button(this, "Command4", "Abbrechen", [this] { reject(); });
    apply_ = make_button(this, "Command5", "Ü\\<bernehmen"_1252, [this] { save(); });
    ok->setDefault(true);
    apply_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok, cancel, apply_}) {
        buttons->addWidget(button);
    }
    return buttons;
}

void Syncsetup::follow_row() {
    const Record& row = sync_.row();
    const std::string name = row.trimmed("BEZEICH");
    setWindowTitle(to_qt(concat("Synchronisationseinstellungen für: "_1252, name)));
    for (int page = 1; page < pages_->count(); ++page) {
        pages_->setTabEnabled(page, row.logical("AKTIV"));
    }
    if (!name.empty() && check_scatter_change(opened_, row)) {
        apply_->setEnabled(true);
    }
}

void Syncsetup::confirm() {
    if (is_blank(sync_.row().text("BEZEICH"))) {
        warnung(
            context_,
            "Ohne eine Bezeichnung kann dieses Konto nicht angelegt werden! Weiter mit 'OK'...");
    } else if (save()) {
        accept();
    }
}

bool Syncsetup::save() {
    for (const auto& [edit, label] : general_->text_boxes()) {
        if (!from_qt(edit->text())) {
            pages_->setCurrentWidget(general_);
            edit->setFocus();
            warn_of_foreign_character(context_, label);
            return false;
        }
    }
    const auto saved = stations_.save(position_, sync_.row());
    if (saved) {
        position_ = saved;
    }
    return saved.has_value();
}

}  // namespace zodovez::synchronisation
