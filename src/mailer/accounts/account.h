#pragma once

#include <optional>
#include <string>

namespace zodovez::mailer {

/// A mail account, with the values that a new one begins with.
struct Account {
    std::string konto{};         ///< the name by which a queued mail asks for it
    std::string anzeigename{};   ///< the sender's display name
    std::string emailadresse{};  ///< the sender's address
    std::string pop3{};
    std::string smtphost{};
    std::string kontoname{};     ///< the user name at both servers
    std::string kennwort{};      ///< in the clear, without blanks around it
    std::string verbindung{};    ///< an entry of the dial-up phonebook
    bool lanverbindung = false;  ///< an existing connection is used
    int wahlwiederholungen = 3;  ///< dial attempts
    int wahlpause = 60;          ///< seconds between them
    bool auflegen = false;       ///< hang up afterwards
    bool empfangen = true;       ///< its mail is fetched

    friend bool operator==(const Account&, const Account&) = default;
};

/// Whether the name, the display name and the address are filled.
bool has_required_values(const Account& account);

/// The message for the user when the settings file could not hold one of the values.
std::optional<std::string> objection_to(const Account& account);

}  // namespace zodovez::mailer
