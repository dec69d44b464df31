#include "synchronisation/relayhub/server.h"

#include <set>

#include "common/messages.h"
#include "common/waits.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/reply_buffer.h"
#include "platform/file_system.h"
#include "synchronisation/journal/scan.h"
#include "synchronisation/numbers/allocation.h"
#include "synchronisation/packages/mailbox.h"
#include "synchronisation/packages/outgoing.h"
#include "synchronisation/packages/transfer.h"
#include "synchronisation/relayhub/reception.h"
#include "synchronisation/stations/folder_move.h"
#include "synchronisation/stations/station_copy.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {
namespace {

using Addresses = std::set<std::string>;

constexpr std::string_view resend_question =
    "Es liegen noch Dateien von der letzen Datenübertragung vor die noch nicht von der Gegenstelle bestätigt worden sind. Sollen die Datein erneut versendet werden?"_1252;

constexpr std::string_view station_table_unopened =
    "Die Datei 'DATEN\\HOSTSET.DBF' kann nicht geöffnet werden!"_1252;

/// The listed stations; none, after the warning, when their table cannot be read.
std::vector<Station> stations_or_warning(Context& context, std::string_view warning) {
    auto stations = listed_stations(context);
    if (!stations) {
        warn_for_administrator(context, warning);
        return {};
    }
    return std::move(*stations);
}

/// While a run is at work, the queued mail is that run's and stays.
void drop_mail_of_earlier_runs(Context& context) {
    if (const auto reserved = reserve_peer_folders(context)) {
        const std::string account = read_exchange_account(context).value_or("");
        mailer::drop_mail_of(context, mailer::MailTable::queue, account);
        mailer::drop_mail_of(context, mailer::MailTable::journal, account);
    }
}

void server_neu_angelegt_check(Run& run) {
    for (const Station& station : listed_stations(run.context).value_or(std::vector<Station>{})) {
        attempt(run.context, [&] {
            neu_angelegt_check(run, station.folders.journal);
            complete_transfer(run.context, station.folders);
        });
    }
}

/// Empty, after a warning, when none is chosen.
std::string chosen_account(Context& context) {
    const auto account = read_exchange_account(context);
    if (!account) {
        intern_meldung(context, "[201] Kontodatei noch nicht definiert!");
    }
    if (!account || account->empty()) {
        warnung(
            context,
            "Es wurde noch kein E-Mailkonto für die Synchronisation ausgewählt! Das Konto wird in den Einstellungen unter 'Setup' festgelegt. Weiter mit 'OK'..."_1252);
    }
    return account.value_or("");
}

/// Makes the station's next transfer; false when packages of the last still wait.
bool prepare(Run& run, const Station& station) {
    platform::make_folders(station.folders.outgoing);
    platform::make_folders(station.folders.journal);
    drop_bare_packages(run.context, station.folders);
    const ScanOrder order{TableList(station.row.text("HOSTDBF")), station.name};
    if (order.tables.names().empty()) {
        return true;
    }
    if (packages_wait(station.folders)) {
        return false;
    }
    if (journal_is_unfinished(station.folders.journal)) {
        intern_meldung(run.context, "[116] newversion = .t.");
    }
    hauptmodul(run, station.folders, order);
    return true;
}

/// Prepares every station, and gives those whose packages the user holds back in this run.
Addresses host_vor_dem_versand(Run& run, const ResendQuestion& ask) {
    Context& context = run.context;
    attempt(context, [&] {
        request_rebuild_if_outdated(context);
        create_host_db(context);
    });
    Addresses pending;
    for (const Station& station : stations_or_warning(
             context, "Die neue Datei 'DATEN\\HOSTSET' konnte nicht geöffnet werden."_1252)) {
        attempt(context, [&] {
            if (!prepare(run, station)) {
                pending.insert(station.address);
            }
        });
    }
    return pending.empty() || ask(resend_question) ? Addresses{} : pending;
}

void queue_packages(Run& run, const Addresses& held_back) {
    Context& context = run.context;
    for (const Station& station : stations_or_warning(context, station_table_unopened)) {
        if (held_back.contains(station.address) ||
            !platform::folder_exists(station.folders.outgoing)) {
            continue;
        }
        bool queue_works = true;
        attempt(context, [&] {
            complete_transfer(context, station.folders);
            // Records may rely on settings that are new, so none go out without them.
            copy_nr_to_ausgang(context, station);
            queue_works = send_daten(run, station.folders, station.address);
        });
        if (!queue_works) {
            return;
        }
    }
}

void send_queue(Context& context) {
    mailer::drop_empty_queue(context);
    if (!mailer::queue_exists(context)) {
        intern_meldung(context, "[402] Status: Es liegen keine Daten zum Senden vor");
        return;
    }
    context.ui.show_status("Sende Bestätigungen..."_1252);
    warte(context, 1);
    run_mailer_to_its_end(context);
    mailer::postausgang(context);
}

void delete_mail_tables(Run& run) {
    Context& context = run.context;
    const auto announce = [&](std::string_view table) {
        for (const char* extension : {".DBF", ".FPT"}) {
            context.ui.show_status(concat("Lösche Temp-Dateien ["_1252, table, extension, "]..."));
        }
    };
    context.ui.show_status("Lösche Temp-Dateien..."_1252);
    announce("POSTHIST");
    mailer::drop_mail_of(context, mailer::MailTable::archive, run.konto);
    announce("POSTOUT");
    mailer::drop_mail_of(context, mailer::MailTable::journal, run.konto);
    announce("MOPUFFER");
    mailer::drop_empty_reply_buffer(context);
}

void clean_up(Run& run) {
    Context& context = run.context;
    context.ui.show_status("Bereinige Datenordner...");
    for (const Station& station : stations_or_warning(context, station_table_unopened)) {
        drop_bare_packages(context, station.folders);
        remove_spent_folder(station.folders.outgoing);
    }
    delete_mail_tables(run);
    platform::remove_folder(context.folder / "SYNCMAST");
    context.ui.show_status("Lösche Temp-Ordner..."_1252);
    ordner_loeschen(context);
    context.ui.show_status("Lösche SYNCHOST-Ordner..."_1252);
    platform::remove_folder(context.folder / "SYNCHOST");
}

void exchange(Run& run, const ResendQuestion& ask) {
    Context& context = run.context;
    const auto reserve_numbers = [&] { attempt(context, [&] { tan_server(run); }); };

    resume_merges(run);
    reserve_numbers();
    context.ui.show_status("Datenabruf vom E-Mail Postfach...");
    warte(context, 1);
    attempt(context, [&] { host_abruf(run); });
    reserve_numbers();
    const Addresses held_back = host_vor_dem_versand(run, ask);
    attempt(context, [&] {
        if (empfang_pruef(run)) {
            intern_meldung(context, "[403] Es liegen neue Daten vor...");
            warte(context, 1);
        }
    });
    reserve_numbers();
    queue_packages(run, held_back);
    attempt(context, [&] { send_queue(context); });
    attempt(context, [&] { clean_up(run); });
    context.ui.show_status("Generiere neue ID-Nummern...");
    einmalid_patch(run);
    context.ui.show_status("Programm wird beendet...");
    warte(context, 1);
}

}  // namespace

HubStart start_relayhub(Context& context) {
    lasterror(context, true);
    attempt(context, [&] { drop_mail_of_earlier_runs(context); });
    attempt(context, [&] { create_host_db(context); });
    for (const char* program : {"RELAYDESK.EXE", "MAILER.EXE"}) {
        if (!platform::file_exists(context.folder / program)) {
            warnung(context, concat("Die Datei '", program,
                                    "' konnte nicht gefunden werden. Bitte wenden Sie sich an den "
                                    "Systemadministrator. Weiter mit 'OK'..."));
            return HubStart::refused;
        }
    }
    return has_named_station(context) ? HubStart::ready : HubStart::no_stations;
}

RunEnd server(Context& context, const ResendQuestion& ask, const PackageLimits& limits) {
    return run_alone(context, [&] {
        if (!has_named_station(context)) {
            warnung(
                context,
                "Es wurde noch keine Remote-Station angelegt. Ohne die Einstellung ist ein Datenabruf nicht möglich! Weiter mit 'OK'..."_1252);
            return RunEnd::window_stays;
        }
        settle_folder_move(context);
        Run run{.context = context, .side = Side::head_office, .limits = limits};
        context.ui.show_details("");
        context.ui.show_status("Überprüfung der Client-Einstellungen..."_1252);
        server_neu_angelegt_check(run);
        run.konto = chosen_account(context);
        if (run.konto.empty() || !mailer::create_mopuffer(context)) {
            return RunEnd::window_stays;
        }
        exchange(run, ask);
        return RunEnd::program_ends;
    });
}

}  // namespace zodovez::synchronisation
