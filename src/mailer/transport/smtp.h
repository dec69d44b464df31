#pragma once

#include "mailer/transport/connection.h"
#include "mailer/transport/transport.h"

namespace zodovez::mailer {

class SmtpSender final : public Sender {
public:
    explicit SmtpSender(const Account& account)
        : connection_(parse_server(account.smtphost, Protocol::smtp), account) {}

    void send(std::string_view from, std::span<const std::string> recipients,
              std::string_view message) override {
        connection_.upload(from, recipients, message);
    }

private:
    Connection connection_;
};

}  // namespace zodovez::mailer
