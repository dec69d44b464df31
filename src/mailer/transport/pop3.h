#pragma once

#include <string>
#include <unordered_map>

#include "mailer/transport/connection.h"
#include "mailer/transport/transport.h"

namespace zodovez::mailer {

/// Names its mails by their UIDL. A mail's number is only ever used on the connection that listed
/// it.
class Pop3Mailbox final : public Mailbox {
public:
    explicit Pop3Mailbox(const Account& account);

    std::vector<Item> list() override;
    std::string retrieve(const std::string& name) override;
    void remove(const std::string& name) override;
    void commit() override;

private:
    Connection connection_;
    std::unordered_map<std::string, std::int64_t> numbers_;
};

}  // namespace zodovez::mailer
