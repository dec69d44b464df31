#include "synchronisation/relayhub/reception.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/merge/transfer_merge.h"
#include "synchronisation/packages/incoming.h"
#include "synchronisation/packages/mailbox.h"
#include "synchronisation/packages/outgoing.h"
#include "synchronisation/stations/folder_move.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {
namespace {

Path receive_area(const Places& places) { return places.folder / "SYNCHOST"; }

void show_sorting(Context& context, int step) {
    intern_meldung(context, fmt::format("[502] Verarbeite: Remote-Mails... Schritt {}", step));
}

void sort_mail(Run& run, std::span<const Station> stations, const mailer::ReceivedMail& mail) {
    show_sorting(run.context, 2);
    const auto acknowledgement = as_acknowledgement_of_station(mail);
    show_sorting(run.context, acknowledgement ? 3 : 4);
    if (!normalised(mail.betreff).starts_with("SYNCDATA")) {
        return;
    }
    const auto sender = std::ranges::find(stations, normalised(mail.absender), &Station::address);
    if (sender == stations.end()) {
        log_error(run.context, ErrorNumber::bad_input,
                  fmt::format("Die Mail '{}' von '{}' wurde verworfen: Der Absender ist keine "
                              "Remote-Station.",
                              mail.betreff, mail.absender));
    } else if (acknowledgement) {
        take_acknowledgement(sender->folders, *acknowledgement);
    } else {
        show_sorting(run.context, 5);
        mailfiles_aufteil(run, sender->folders, mail);
    }
}

void host_aufteil(Run& run) {
    // Without the list every sender would look like a stranger, so the mail waits for it.
    const auto stations = listed_stations(run.context);
    if (!stations) {
        return;
    }
    show_sorting(run.context, 1);
    sort_inbox(run, [&](const mailer::ReceivedMail& mail) {
        sort_mail(run, *stations, mail);
        return Sorted::for_good;
    });
    show_sorting(run.context, 6);
}

/// The first row that goes by the folder's name; null when there is none.
const Record* owner_of(const Path& folder, std::span<const Record> rows) {
    const auto owner = std::ranges::find(rows, upper(folder.name()), folder_name_of);
    return owner == rows.end() ? nullptr : &*owner;
}

bool apply_folder(Run& run, const Path& folder, std::span<const Record> rows) {
    show_checking(run.context, 24);
    const Record* station = owner_of(folder, rows);
    const auto peer = station_folders(run.context, folder.name());
    if (station == nullptr || !peer) {
        warn_for_administrator(run.context,
                               concat("Ein Setupsatz für den Ordner '"_1252, upper(folder.name()),
                                      "' konnte nicht gefunden werden!"));
        return false;
    }
    if (empfang_pruef2(*peer)) {
        show_checking(run.context, 26);
    }
    return verarbeitung(run, *peer, *station);
}

void warn_of_station_table(Context& context) {
    const Path table = station_table_path(context);
    const bool present =
        platform::file_exists(table) && platform::file_exists(table.with_extension(".FPT"));
    warn_for_administrator(
        context,
        present
            ? "Die neue Datei 'DATEN\\HOSTSET.DBF' konnte nicht geöffnet werden!"_1252
            : "Die neue Datei 'DATEN\\HOSTSET.DBF' und/oder 'DATEN\\HOSTSET.FPT' konnte(n) nicht gefunden werden.");
}

std::vector<Path> receive_folders(const Places& places) {
    std::vector<Path> folders = platform::list_folders(receive_area(places));
    std::erase_if(folders, [](const Path& folder) { return folder.name().starts_with('.'); });
    return folders;
}

}  // namespace

void host_abruf(Run& run) {
    intern_meldung(run.context, "[502] Empfang: Daten der Remote-Version(en)");
    platform::make_folders(receive_area(run.context));
    fetch_mail(run);
    host_aufteil(run);
}

bool empfang_pruef(Run& run) {
    Context& context = run.context;
    show_checking(context, 20);
    const std::vector<Path> folders = receive_folders(context);
    if (folders.empty()) {
        return false;
    }
    show_checking(context, 21);
    show_checking(context, 23);
    const auto rows = read_station_rows(context);
    if (!rows) {
        warn_of_station_table(context);
        return false;
    }
    bool any = false;
    for (const Path& folder : folders) {
        attempt(context, [&] { any = apply_folder(run, folder, *rows) || any; });
    }
    return any;
}

void resume_merges(Run& run) {
    for (const Station& station : listed_stations(run.context).value_or(std::vector<Station>{})) {
        if (merge_is_interrupted(station.folders)) {
            attempt(run.context, [&] { verarbeitung(run, station.folders, station.row); });
        }
    }
}

void ordner_loeschen(Context& context) {
    const auto rows = read_station_rows(context);
    for (const Path& folder : receive_folders(context)) {
        if (rows && owner_of(folder, *rows) == nullptr) {
            platform::remove_tree(folder);
        } else {
            platform::remove_folder(folder);
        }
    }
}

}  // namespace zodovez::synchronisation
