#include "mailer/accounts/account.h"

#include "base/text.h"
#include "mailer/accounts/scrambler.h"

namespace zodovez::mailer {

bool has_required_values(const Account& account) {
    return !is_blank(account.konto) && !is_blank(account.anzeigename) &&
           !is_blank(account.emailadresse);
}

std::optional<std::string> objection_to(const Account& account) {
    if (contains(account.konto, "]")) {
        return "Der Name des Kontos darf das Zeichen ']' nicht enthalten! Weiter mit 'OK'...";
    }
    if (!can_scramble(account.kennwort)) {
        return std::string(
            "Das Kennwort darf weder Steuerzeichen noch die Zeichen ý, þ und ÿ enthalten! Weiter mit 'OK'..."_1252);
    }
    const std::string texts =
        concat(account.konto, account.anzeigename, account.emailadresse, account.pop3,
               account.smtphost, account.kontoname, account.verbindung);
    if (texts.find_first_of(crlf) != std::string::npos) {
        return std::string(
            "Die Angaben dürfen keinen Zeilenumbruch enthalten! Weiter mit 'OK'..."_1252);
    }
    return std::nullopt;
}

}  // namespace zodovez::mailer
