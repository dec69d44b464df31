#include "synchronisation/relayfield/remote.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/waits.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/reply_buffer.h"
#include "platform/file_system.h"
#include "synchronisation/journal/scan.h"
#include "synchronisation/packages/mailbox.h"
#include "synchronisation/packages/outgoing.h"
#include "synchronisation/packages/transfer.h"
#include "synchronisation/relayfield/reception.h"
#include "synchronisation/stations/station_copy.h"

namespace zodovez::synchronisation {
namespace {

constexpr std::string_view resend_question =
    "Es liegen noch Dateien von der letzen Datenübertragung vor die noch nicht von der Gegenstelle bestätigt worden sind. Sollen die Dateien erneut versendet werden?"_1252;

constexpr std::string_view settings_unloaded = "[003] Setup konnte nicht geladen werden...";

void delete_empty_reservation_files(Context& context) {
    for (const char* name : {"DATEN\\TANOLD.DBF", "DATEN\\TANREM.DBF", "DATEN\\TANXXX.DBF"}) {
        const auto file = platform::entry_of(context.folder / name);
        if (file && file->size == 0) {
            delete_file(context, file->path);
        }
    }
}

/// The text of the account file in the Windows folder, to which one in the program folder is
/// copied.
std::string account_file_text(Context& context) {
    constexpr std::string_view name = "JOXMAIL.INI";
    attempt(context, [&] {
        if (!platform::file_exists(context.windows.for_reading(name)) &&
            platform::file_exists(context.folder / name)) {
            platform::replace_file(context.windows.for_writing(name),
                                   platform::read_file(context.folder / name),
                                   platform::Readers::owner);
        }
    });
    return readdat(context.windows.for_reading(name));
}

void remote_neu_angelegt_check(Run& run, const PeerFolders& peer) {
    attempt(run.context, [&] {
        neu_angelegt_check(run, peer.journal);
        complete_transfer(run.context, peer);
    });
    attempt(run.context, [&] { take_over_settings(run.context); });
}

/// The station's settings; nothing when they are unreadable or name no head office.
std::optional<Record> lade_remsetup(Context& context) {
    auto settings = read_station_copy(context);
    if (settings && settings->trimmed("REM_EMAILT").empty()) {
        warnung(
            context,
            "Es konnte bislang noch keine Emailadresse vom Host-System empfangen werden. Weiter "
            "mit 'OK'...");
        return std::nullopt;
    }
    return settings;
}

void fetch_and_apply(Run& run, const std::optional<Record>& settings) {
    attempt(run.context, [&] { bestaetigung(run, settings); });
    attempt(run.context, [&] { apply_received(run); });
}

/// Receives the head office's mail as a station that has settings, and gives the newest.
std::optional<Record> receive(Run& run) {
    std::optional<Record> settings = read_station_copy(run.context);
    if (settings) {
        fetch_and_apply(run, settings);
        settings = lade_remsetup(run.context);
    }
    if (!settings) {
        zeige(run, settings_unloaded);
    }
    return settings;
}

/// The same for a station that has none yet.
std::optional<Record> receive_first_settings(Run& run) {
    zeige(run, "[004] Setup aus dem Postfach laden...");
    fetch_and_apply(run, std::nullopt);
    if (!platform::file_exists(station_copy_path(run.context))) {
        zeige(run, "[005] Setup konnte nicht empfangen werden!");
        warnung(
            run.context,
            "Es konnten bislang noch keine Einstellungen vom Host-System empfangen werden. Ohne "
            "diese Einstellungen kann der Remote keine Daten Synchronisieren. Weiter mit "
            "'OK'...");
        return std::nullopt;
    }
    zeige(run, "[006] Es wurde ein Setup-Satz empfangen...");
    return lade_remsetup(run.context);
}

bool user_wants_resend(Run& run, const ResendQuestion& ask) {
    zeige(run, "[122] Abfrage...");
    run.context.ui.show_details("");
    if (!ask(resend_question)) {
        return false;
    }
    zeige(run, "[101] Sende: Nicht bestätigte Mails"_1252);
    return true;
}

bool make_transfer(Run& run, const PeerFolders& peer, const Record& settings,
                   const FieldStart& start) {
    zeige(run, "[011] Prüfe Daten... Bitte warten"_1252);
    warte(run.context, 1);
    if (!hauptmodul(run, peer,
                    {TableList(settings.text("REMTOSEND")), settings.trimmed("BEZEICH"),
                     TableList(settings.text("REM_GEBUCH")), start.newversion})) {
        return false;
    }
    zeige(run, "[011] Prüfe Daten... Fertig!"_1252);
    warte(run.context, 1);
    return true;
}

void send_packages(Run& run, const PeerFolders& peer, std::string_view emailto, bool again) {
    complete_transfer(run.context, peer);
    if (!packages_wait(peer)) {
        return;
    }
    intern_meldung(run.context, "[102] Es liegen Daten zum Senden vor...");
    warte(run.context, 1);
    intern_meldung(run.context,
                   again ? "[102] Sende Daten erneut zum Server" : "[102] Sende Daten zum Server");
    warte(run.context, 1);
    if (send_daten(run, peer, emailto)) {
        run_mailer_to_its_end(run.context);
    }
}

void remote_bereinigung(Run& run, const PeerFolders& peer) {
    Context& context = run.context;
    attempt(context, [&] {
        mailer::drop_mail_of(context, mailer::MailTable::archive, run.konto);
        mailer::drop_mail_of(context, mailer::MailTable::journal, run.konto);
        mailer::drop_empty_reply_buffer(context);
        drop_bare_packages(context, peer);
        remove_spent_folder(peer.outgoing);
        platform::remove_folder(peer.incoming);
    });
}

void send_and_end(Run& run, const Record& settings, const FieldStart& start,
                  const ResendQuestion& ask) {
    Context& context = run.context;
    const PeerFolders peer = head_office_folders(context);
    zeige(run, "[010] Start...");
    drop_bare_packages(context, peer);
    const bool again = packages_wait(peer);
    if (again ? !user_wants_resend(run, ask) : !make_transfer(run, peer, settings, start)) {
        remote_bereinigung(run, peer);
        return;
    }
    attempt(context, [&] { send_packages(run, peer, settings.trimmed("REM_EMAILT"), again); });
    attempt(context, [&] { apply_received(run); });
    if (mailer::queue_exists(context)) {
        zeige(run, "[199] Mailversand...");
        run_mailer_to_its_end(context);
    }
    remote_bereinigung(run, peer);
    einmalid_patch(run);
    zeige(run, "[200] Verarbeitung beendet...");
}

}  // namespace

std::optional<FieldStart> start_relayfield(Context& context) {
    lasterror(context, true);
    attempt(context, [&] {
        delete_empty_reservation_files(context);
        mailer::drop_empty_reply_buffer(context);
    });
    const std::string accounts = account_file_text(context);
    if (accounts.empty()) {
        warnung(
            context,
            "Es wurde bislang noch kein E-Mail-Konto auf diesem System eingerichtet. Ohne dieses "
            "E-Mail-Konto kann dieser Remote-PC keine Daten Synchronisieren. Weiter mit 'OK'...");
        return std::nullopt;
    }
    if (!contains_ignoring_case(accounts, concat("[E-Mail-Konto:", station_account, "]"))) {
        warnung(
            context,
            "Das E-Mail-Konto 'REMOTE' konnte nicht gefunden werden. Bitte legen Sie dieses Konto "
            "an! Weiter mit 'OK'...");
        return std::nullopt;
    }
    return FieldStart{!platform::file_exists(journal_path(head_office_folders(context).journal))};
}

RunEnd remote(Context& context, const FieldStart& start, const ResendQuestion& ask,
              const PackageLimits& limits) {
    return run_alone(context, [&] {
        Run run{context, Side::station, std::string(station_account), limits};
        context.ui.show_details("");
        zeige(run, "Überprüfung der Grundeinstellungen..."_1252);
        remote_neu_angelegt_check(run, head_office_folders(context));
        const auto settings = platform::file_exists(station_copy_path(context))
                                  ? receive(run)
                                  : receive_first_settings(run);
        if (!settings) {
            context.ui.show_details("");
            return RunEnd::window_stays;
        }
        send_and_end(run, *settings, start, ask);
        return RunEnd::program_ends;
    });
}

}  // namespace zodovez::synchronisation
