/*
 * Builds accounts whose mail travels through folders in place of servers, and enters them in a
 * site's account file.
 */
#include "support/mail/accounts.h"

#include "base/text.h"
#include "mailer/accounts/account_file.h"
#include "mailer/accounts/account_text.h"
#include "platform/file_system.h"

namespace zodovez::test {

mailer::Account folder_account(std::string_view name, std::string_view address,
                               const Path& folder) {
    // Sending and fetching share one root, so accounts made with the same folder can reach each
    // other.
    const std::string server = "file:" + from_utf8(folder.utf8());
    return {.konto = std::string(name),
            .anzeigename = std::string("Müller & Söhne"_1252),
            .emailadresse = std::string(address),
            .pop3 = server,
            .smtphost = server,
            .lanverbindung = true};
}

void add_account(const Places& site, const mailer::Account& account) {
    // The present text is read first because the new section is worked into it and the whole file
    // is then written back.
    const std::string ini = mailer::read_account_file(site);
    platform::write_file(site.windows.for_writing(mailer::account_file_name),
                         mailer::with_section(ini, mailer::section_block(ini, account.konto),
                                              mailer::section_text(account)));
}

}  // namespace zodovez::test
