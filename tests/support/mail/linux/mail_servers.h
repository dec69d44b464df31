#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mailer/accounts/account.h"
#include "platform/process.h"
#include "support/folders.h"

namespace zodovez::test {

/// Dovecot and aiosmtpd on loopback ports, with TLS and login. Every address has a mailbox, but
/// recipients that begin with "refused" are turned down.
class MailServers {
public:
    /// Throws when the servers do not come up.
    MailServers();
    ~MailServers();

    /// An account that sends with STARTTLS and fetches with implicit TLS.
    mailer::Account account(std::string_view name, std::string_view address) const;
    /// "localhost:port" of "smtp" (STARTTLS), "smtps", "pop3" (STARTTLS) or "pop3s".
    std::string host(std::string_view service) const;
    /// A loopback address at which "smtps" also listens on port 465 and "pop3s" on 995, or with
    /// `plain` "smtp" and "pop3"; empty where those ports cannot be had.
    std::string at_tls_ports(bool plain = false) const;

    /// The command, with the servers' certificate as the one that it and its children trust.
    platform::Command trusting(platform::Command command) const;

    /// Puts a raw message into a mailbox.
    void deliver(std::string_view address, std::string_view message);
    std::size_t waiting_for(std::string_view address) const;
    /// Takes away what waits for the address, as if it had been fetched.
    void empty_mailbox(std::string_view address);
    /// The Maildir of an address.
    Path mailbox(std::string_view address) const;
    /// The connections made so far to a service.
    std::size_t connections(std::string_view service) const;

    /// The POP3 server goes away after that many further bytes, until `restore_pop3`.
    void cut_pop3_after(std::size_t bytes);
    void restore_pop3();

private:
    std::string setting(std::string_view name) const;

    TemporaryFolder control_;
    platform::Process process_;
    int delivered_ = 0;
};

}  // namespace zodovez::test
