#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "mailer/accounts/account_file.h"

namespace zodovez::mailer {

/// Lets the user keep the mail accounts, and returns when the list is closed. `list_accounts` then
/// gives them. False when a copy of the settings file could not be taken over.
bool ekontenverwaltung(Context& context, QWidget* parent = nullptr);

/// The list of the mail accounts.
class Konten : public QDialog {
public:
    /// `lans` are the entries of the dial-up phonebook.
    Konten(Context& context, std::vector<std::string> lans, QWidget* parent = nullptr);

private:
    void edit(AccountEditor editor);
    void edit_selected();
    /// Lists the accounts anew and selects that one, or else the first.
    void reload(std::string_view selection);
    void update_buttons();
    /// Null when the list is empty.
    const ListedAccount* selected() const;
    std::string kauswahl() const;

    Context& context_;
    std::vector<std::string> lans_;
    std::vector<ListedAccount> accounts_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* properties_;
    QPushButton* make_default_;
};

}  // namespace zodovez::mailer
