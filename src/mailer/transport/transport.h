#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "common/context.h"
#include "mailer/accounts/account.h"

// The two directions of an account, each over one connection. Failures throw an `Error`.

namespace zodovez::mailer {

/// A larger mail is left on the server.
inline constexpr std::uint64_t largest_mail = std::uint64_t{128} << 20;

/// The server works, but does not take this mail or one of its recipients.
class Refusal : public Error {
public:
    explicit Refusal(std::string_view message,
                     std::source_location where = std::source_location::current())
        : Error(ErrorNumber::mail_failed, message, where) {}
};

class Sender {
public:
    virtual ~Sender() = default;
    /// Returns when the server has taken the message for all recipients. After a `Refusal` it has
    /// gone to none of them.
    virtual void send(std::string_view from, std::span<const std::string> recipients,
                      std::string_view message) = 0;
};

class Mailbox {
public:
    struct Item {
        std::string name;  ///< the same in every session
        std::uint64_t size = 0;
    };

    virtual ~Mailbox() = default;
    /// The waiting mails, oldest first. To be called first, and again after any failure.
    virtual std::vector<Item> list() = 0;
    virtual std::string retrieve(const std::string& name) = 0;
    virtual void remove(const std::string& name) = 0;
    /// Ends the session. Only now are the mails sure to be gone that were removed since `list`.
    virtual void commit() = 0;
};

/// What the account's `smtphost` and `pop3` name.
std::unique_ptr<Sender> open_sender(Context& context, const Account& account);
std::unique_ptr<Mailbox> open_mailbox(Context& context, const Account& account);

}  // namespace zodovez::mailer
