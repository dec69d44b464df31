#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailer/accounts/account.h"

// The text of JOXMAIL.INI, which docs/formats/accounts.md describes. Names are compared without
// regard to letter case, and of two sections with one name the first counts.

namespace zodovez::mailer {

/// In the order of the file, so the default account comes first.
std::vector<std::string> account_names(std::string_view ini);

/// The account's section with the empty line that ends it; empty when there is none.
std::string_view section_block(std::string_view ini, std::string_view name);

enum class Required { name_and_address, every_value };

/// Nothing when the account has no section, or one that lacks a key or a required value.
std::optional<Account> parse_account(std::string_view ini, std::string_view name,
                                     Required required = Required::name_and_address);

/// The section for an account, with these words for its flags.
std::string section_text(const Account& account, std::string_view yes = "Ja",
                         std::string_view no = "Nein");

/// The text with `section` in place of the block `replaced`, or at the end when that is empty.
std::string with_section(std::string_view ini, std::string_view replaced, std::string_view section);
std::string without_account(std::string_view ini, std::string_view name);
std::string with_default_account(std::string_view ini, std::string_view name);

}  // namespace zodovez::mailer
