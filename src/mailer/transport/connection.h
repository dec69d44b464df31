#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "mailer/accounts/account.h"
#include "mailer/transport/server_address.h"

namespace zodovez::mailer {

/// A connection to a mail server through libcurl, made and logged in when it is first needed and
/// kept open. Every step has a time limit. No message of a failure holds the password.
class Connection {
public:
    Connection(ServerAddress server, const Account& account);
    ~Connection();

    /// Sends a message by SMTP; throws a `Refusal` when the server turns it down.
    void upload(std::string_view from, std::span<const std::string> recipients,
                std::string_view message);

    enum class Reply { status_only, lines };
    /// libcurl silently replaces a lost connection, but the mails' numbers hold for one only.
    enum class Reconnect { allowed, forbidden };
    /// Gives a POP3 command, and returns the lines that follow the status.
    std::string command(const std::string& text, Reply reply, Reconnect reconnect);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zodovez::mailer
