#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mailer/accounts/account.h"
#include "platform/process.h"
#include "support/folders.h"

namespace zodovez::test {

/// A real SMTP and a real POP3 server on this machine, with a mailbox for each of the addresses.
class MailServers {
public:
    explicit MailServers(std::vector<std::string> addresses);
    ~MailServers();

    /// The servers and the login for one of the addresses.
    mailer::Account account(std::string_view address) const;

private:
    TemporaryFolder folder_;
    platform::Process servers_;
};

}  // namespace zodovez::test
