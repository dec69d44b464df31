#include "synchronisation/numbers/take_over.h"

#include <set>

#include "base/text.h"
#include "common/files.h"
#include "common/messages.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "synchronisation/numbers/reservations.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/stations/peer_folders.h"

namespace zodovez::synchronisation {
namespace {

/// A TANRET that has not gone yet keeps its numbers, since the station holds them no longer.
std::vector<Reservation> unsent_returns(Context& context, const Path& tanret) {
    std::vector<Reservation> rows;
    if (platform::file_exists(tanret)) {
        unless_damaged(context, [&] { rows = without_holding(read_reservations(tanret)); });
    }
    return rows;
}

void list_dropped_numbers(Context& context, const Path& tanold,
                          std::span<const Reservation> received, const Path& tanret) {
    std::vector<Reservation> dropped = unsent_returns(context, tanret);
    unless_damaged(context, [&] {
        const std::vector<Reservation> old = read_reservations(tanold);
        dropped.insert(dropped.end(), old.begin(), old.end());
    });
    std::set<Reservation> seen(received.begin(), received.end());
    std::erase_if(dropped, [&](const Reservation& row) { return !seen.insert(row).second; });
    // The head office frees by this what it withdrew before that sending.
    if (const Stamp holding = Stamps::load(head_office_folders(context).journal).numbers;
        holding != no_stamp) {
        dropped.push_back(holding_row(holding));
    }
    write_reservations(tanret, dropped);
}

}  // namespace

void tan_remote(Context& context) {
    const Path tanxxx = context.folder / "DATEN\\TANXXX.DBF";
    const Path tanrem = context.folder / "DATEN\\TANREM.DBF";
    const Path tanold = context.folder / "DATEN\\TANOLD.DBF";
    if (!platform::file_exists(tanxxx)) {
        delete_file(context, tanold);
        return;
    }
    std::vector<Reservation> received;
    if (!unless_damaged(context, [&] { received = read_reservations(tanxxx); })) {
        // What was withdrawn is unknown now, so none of the old numbers is safe to use.
        delete_file(context, tanrem);
        delete_file(context, tanxxx);
        delete_file(context, tanold);
        warnung(
            context,
            "Es konnten keine gültigen Nummernreservierungen empfangen werden. Bitte starten Sie die Synchronisation erneut! Weiter mit 'OK'..."_1252);
        return;
    }
    if (platform::file_exists(tanrem)) {
        const auto held = platform::File::try_open(tanrem, platform::Access::exclusive);
        if (!held) {
            return;
        }
        // A TANOLD that is there already belongs to an interrupted take-over.
        if (!platform::file_exists(tanold)) {
            platform::replace_file(tanold, held->read_rest());
        }
    }
    platform::replace_file(tanrem, platform::read_file(tanxxx));
    if (platform::file_exists(tanold)) {
        list_dropped_numbers(context, tanold, received, context.folder / "DATEN\\TANRET.DBF");
    }
    if (delete_file(context, tanxxx)) {
        delete_file(context, tanold);
    }
}

}  // namespace zodovez::synchronisation
