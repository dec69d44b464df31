#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "mailer/accounts/account.h"

// The settings file JOXMAIL.INI in the Windows folder. What goes wrong is shown to the user.

namespace zodovez::mailer {

inline constexpr std::string_view account_file_name = "JOXMAIL.INI";

/// The text of the file in the Windows folder, else that of a copy in the program folder. Changes
/// nothing and shows nothing; throws when the file is there but cannot be read.
std::string read_account_file(const Places& places);

/// Takes over a copy in the program folder and makes sure that the file exists. False when the
/// copy could not be taken over.
bool prepare_account_file(Context& context);

/// Takes over a copy in the program folder and reads an account. Nothing after a warning.
std::optional<Account> mailerini(Context& context, std::string_view name);
/// The strict twin of `mailerini`: none of the twelve values may be empty.
std::optional<Account> mailerini1(Context& context, std::string_view name);

struct ListedAccount {
    std::string name;
    std::string type;  ///< "E-Mail (Standard)" or "E-Mail"
    bool is_default = false;

    friend bool operator==(const ListedAccount&, const ListedAccount&) = default;
};

/// The accounts of `read_account_file`, sorted by the character codes of their names.
std::vector<ListedAccount> list_accounts(Context& context);

/// Moves the account's section to the top of the file.
void make_default_account(Context& context, std::string_view name);
/// Asks the user, and then removes the account's section.
void remove_account(Context& context, std::string_view name);

/// One account while it is edited: each save replaces what stood in the file for it before.
class AccountEditor {
public:
    /// For a new account.
    explicit AccountEditor(Context& context) : context_(context) {}
    /// An account that cannot be read begins as a new one, after a warning.
    AccountEditor(Context& context, std::string_view name);

    /// As it was read or last saved.
    const Account& account() const { return account_; }
    /// False after a warning, and the file is unchanged then.
    bool save(const Account& account);

private:
    Context& context_;
    Account account_;
    std::string aloader_;  ///< the account's section block; empty while it has none
};

}  // namespace zodovez::mailer
