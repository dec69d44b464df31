#pragma once

#include <string_view>

#include "common/context.h"
#include "mailer/accounts/account.h"

namespace zodovez::test {

/// An account that sends and fetches through the Maildirs below `folder`.
mailer::Account folder_account(std::string_view name, std::string_view address, const Path& folder);

/// Writes the account into the site's JOXMAIL.INI, in place of one of that name.
void add_account(const Places& site, const mailer::Account& account);

}  // namespace zodovez::test
