#pragma once

#include <string_view>

#include "common/context.h"
#include "mailer/accounts/account.h"

// What a company's administrator enters in the setup program.

namespace zodovez::sample {

/// An account whose mail goes through a folder and needs no server.
mailer::Account folder_account(const Path& post);

/// `servers` as the account `name` of that address, in the form of the account file.
std::string account_section(mailer::Account servers, std::string_view name,
                            std::string_view address);

/// Enters a station at the head office, with new and changed records of all tables going both ways.
void enter_station(Context& head_office, std::string_view name, std::string_view address,
                   std::string_view head_office_address);

}  // namespace zodovez::sample
