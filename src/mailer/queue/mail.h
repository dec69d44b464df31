#pragma once

#include <string>

namespace zodovez::mailer {

struct OutgoingMail {
    std::string account;
    std::string to;
    std::string cc{};
    std::string subject{};
    std::string text{};
    std::string attachments{};  ///< a container

    friend bool operator==(const OutgoingMail&, const OutgoingMail&) = default;
};

/// A mail of the inbox. Sender and subject come without the padding of their fields.
struct ReceivedMail {
    std::string absender;  ///< the address alone
    std::string betreff{};
    std::string message{};
    std::string files{};  ///< a container
    /// Tells this mail from every other, also from one of equal content, and stays the same until
    /// the mail is confirmed, across crashes. At most 40 letters and digits.
    std::string id{};
};

}  // namespace zodovez::mailer
