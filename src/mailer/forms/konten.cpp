#include "mailer/forms/konten.h"

#include <QBoxLayout>
#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "mailer/forms/konten2.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::mailer {

bool ekontenverwaltung(Context& context, QWidget* parent) {
    if (!prepare_account_file(context)) {
        return false;
    }
    Konten(context, platform::dial_up_entries(), parent).exec();
    return true;
}

Konten::Konten(Context& context, std::vector<std::string> lans, QWidget* parent)
    : QDialog(parent),
      context_(context),
      lans_(std::move(lans)),
      list_(make_list(this, {"Konto", "Typ"}, 55, [this] { edit_selected(); })) {
    setObjectName("konten");
    setWindowTitle(to_qt(viewtext(context, 3662)));
    setModal(true);

    add_ = make_button(this, "Command1", "Hin\\<zufügen"_1252, [this] {
        if (prepare_account_file(context_)) {
            edit(AccountEditor(context_));
        }
    });
    remove_ = make_button(this, "Command2", "\\<Entfernen", [this] {
        remove_account(context_, kauswahl());
        reload(kauswahl());
    });
    properties_ = make_button(this, "Command3", "E\\<igenschaften", [this] { edit_selected(); });
    make_default_ = make_button(this, "Command4", "Als \\<Standard", [this] {
        make_default_account(context_, kauswahl());
        reload(kauswahl());
    });
    auto* close = make_button(this, "Command5", "\\<Schließen"_1252, [this] { accept(); });

    add_->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (auto* button : {add_, remove_, properties_, make_default_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { update_buttons(); });
    reload({});
}

void Konten::edit(AccountEditor editor) {
    Konten2(context_, editor, lans_, this).exec();
    const std::string& name = editor.account().konto;
    reload(name.empty() ? kauswahl() : name);
}

void Konten::edit_selected() { edit(AccountEditor(context_, kauswahl())); }

void Konten::reload(std::string_view selection) {
    list_->clear();
    accounts_ = list_accounts(context_);
    for (const auto& account : accounts_) {
        list_->addTopLevelItem(new QTreeWidgetItem({to_qt(account.name), to_qt(account.type)}));
    }
    const auto wanted = std::ranges::find_if(
        accounts_, [&](const auto& account) { return trim(account.name) == trim(selection); });
    const auto row = wanted == accounts_.end() ? 0 : wanted - accounts_.begin();
    list_->setCurrentItem(list_->topLevelItem(static_cast<int>(row)));
    update_buttons();
    if (accounts_.empty()) {
        add_->setFocus();
    }
}

void Konten::update_buttons() {
    const ListedAccount* account = selected();
    list_->setEnabled(!accounts_.empty());
    remove_->setEnabled(account != nullptr);
    properties_->setEnabled(account != nullptr);
    make_default_->setEnabled(account != nullptr && !account->is_default);
}

const ListedAccount* Konten::selected() const {
    const int row = list_->currentIndex().row();
    return row < 0 ? nullptr : &accounts_[static_cast<std::size_t>(row)];
}

std::string Konten::kauswahl() const {
    const ListedAccount* account = selected();
    return account != nullptr ? account->name : "";
}

}  // namespace zodovez::mailer
