#include "sample/company/setup.h"

#include "base/text.h"
#include "mailer/accounts/account_text.h"
#include "synchronisation/stations/station_editor.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::sample {

mailer::Account folder_account(const Path& post) {
    const std::string folder = concat("file:", post.text());
    return {.pop3 = folder, .smtphost = folder};
}

std::string account_section(mailer::Account servers, std::string_view name,
                            std::string_view address) {
    servers.konto = name;
    servers.anzeigename = before(address, "@");
    servers.emailadresse = address;
    servers.lanverbindung = true;
    return mailer::section_text(servers);
}

void enter_station(Context& head_office, std::string_view name, std::string_view address,
                   std::string_view head_office_address) {
    using namespace synchronisation;
    StationEditor stations = StationEditor::open(head_office).value();
    Record row = stations.blank_row();
    row.set_logical("AKTIV", true);
    row.set_text("BEZEICH", name);
    row.set_text("EMAILADR", address);
    row.set_text("REM_EMAILT", head_office_address);
    for (const ExchangedTable& table : exchanged_tables) {
        for (const Direction direction : {Direction::to_station, Direction::to_head_office}) {
            for (const char* suffix : {"AKT", "NEW", "MOD"}) {
                row.set_logical(setting_field(table, direction, suffix), true);
            }
        }
    }
    if (!stations.save(std::nullopt, row)) {
        throw Error(ErrorNumber::bad_input, concat("Die Station '", name, "' wurde abgelehnt."));
    }
}

}  // namespace zodovez::sample
