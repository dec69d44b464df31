/*
 * Offers a mail account for the exchange and writes a new choice back. Both functions consult
 * read_exchange_account, so a stored choice takes precedence over the account file.
 */
#include "synchronisation/stations/account_choice.h"

#include "common/messages.h"
#include "mailer/accounts/account_file.h"
#include "mailer/accounts/account_text.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {

std::string preselected_account(Context& context) {
    std::string ini;
    // A read that fails leaves ini empty and so ends in the same warning.
    attempt(context, [&] { ini = mailer::read_account_file(context); });
    if (ini.empty()) {
        warnung(
            context,
            "Es ist noch kein E-Mail-Konto angelegt worden. Ohne einen Kontoeintrag ist es "
            "nicht möglich über das Internet Nachrichten auszutauschen. Weiter mit 'OK'..."_1252);
        return "";
    }
    const std::vector<std::string> names = mailer::account_names(ini);
    // The stored name is not looked up in names. Without one the first account serves, or an empty
    // text when the file lists none.
    return read_exchange_account(context).value_or(names.empty() ? "" : names.front());
}

bool store_account_choice(Context& context, std::string_view account) {
    if (account.empty() || read_exchange_account(context) == account) {
        return true;
    }
    return attempt_or_warn(context, "Die Datei 'SYNCKTO.INF' konnte nicht geschrieben werden!",
                           [&] { write_exchange_account(context, account); });
}

}  // namespace zodovez::synchronisation
