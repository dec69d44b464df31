/*
 * Carries a station's settings row and reserved numbers from the head office to the station.
 * There, copy_nr_to_ausgang rebuilds the station's first package around them. At the station,
 * keep_settings parks a received package in SETUP.DAT, and take_over_settings later unpacks it,
 * replaces the station's copy and records the stamps in the journal. read_station_copy then
 * supplies the row from that copy.
 */
#include "synchronisation/stations/station_copy.h"

#include <fmt/format.h>

#include <chrono>

#include "common/files.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/numbers/allocation.h"
#include "synchronisation/numbers/take_over.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/outgoing.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/record_batch.h"

namespace zodovez::synchronisation {
namespace {

void write_settings(const Record& row, const Path& file) {
    Table table = Table::create(file, row.structure());
    RecordBatch batch(table);
    batch.add(row);
    batch.finish();
}

Path kept_settings_path(const Places& places) {
    return head_office_folders(places).incoming / "SETUP.DAT";
}

/// The file holds a line with stamp and sender, and then the package.
ReceivedSettings parse_kept_settings(std::string_view bytes) {
    const std::string_view line = before(bytes, crlf);
    // "500 ANNA", a line break and the package give stamp 500, sender "ANNA" and the rest. The
    // results are views into bytes, which must outlive them.
    return {parse_stamp(before(line, " ")), after(line, " "), after(bytes, crlf)};
}

/// A stamp is the time of the head office's clock, or later, so a sending from well after this
/// station's time shows that its clock is behind. The error log writes a repeated text once.
void note_slow_clock(Context& context, Stamp sending) {
    // With the local clock at 10:00, a sending of 11:00 is still accepted silently, and one of
    // 11:01 is logged.
    if (std::chrono::milliseconds(sending) > context.clock.since_epoch() + std::chrono::hours(1)) {
        log_error(
            context, ErrorNumber::bad_input,
            "Die Uhr dieses Rechners geht gegenüber der Zentrale um mehr als eine Stunde nach. Bitte stellen Sie Datum und Uhrzeit richtig ein."_1252);
    }
}

Record settings_in(const Table& table) {
    for (const char* needed : {"REMTOSEND", "REM_GEBUCH", "REM_EMAILT", "REM_FEHLER", "BEZEICH"}) {
        // The result is not needed: the lookup is there to fail when a field is missing, so that
        // such a table counts as damaged.
        table.field(needed);
    }
    const std::vector<Record> rows = station_rows(table);
    // A table without rows yields a fresh record with the structure from create_ini_kette.
    return rows.empty() ? Record(create_ini_kette()) : rows.front();
}

/// False when the folder holds no sound settings.
bool install_settings(Context& context, const Path& folder) {
    const Path table = folder / "HOSTSET.DBF";
    // The received table is tried out first, so the old copy is not touched unless the new one can
    // be read.
    if (!platform::file_exists(table) ||
        !unless_damaged(context, [&] { settings_in(Table::open(table, Access::read_only)); })) {
        return false;
    }
    for (const char* extension : {".FPT", ".DBF"}) {
        platform::replace_file(station_copy_path(context).with_extension(extension),
                               platform::read_file_if_present(table.with_extension(extension)));
    }
    return true;
}

void install(Context& context, const ReceivedSettings& settings, const Path& folder) {
    const Path journal = head_office_folders(context).journal;
    // Loaded here but saved as the last step, so that the journal does not record a sending whose
    // installation broke off.
    Stamps stamps = Stamps::load(journal);
    make_empty_folder(folder);
    // The filter keeps everything but the settings and number files out of the folder.
    xdecompress(settings.package, folder, is_installed_at_station);
    if (install_settings(context, folder)) {
        stamps.settings_from = settings.sender;
    }
    if (platform::file_exists(folder / "TANNEW.DBF")) {
        platform::replace_file(context.folder / "DATEN\\TANXXX.DBF",
                               platform::read_file(folder / "TANNEW.DBF"));
        stamps.numbers = settings.sending;
    }
    // A sending without a stamp must not wipe out the one recorded earlier.
    if (settings.sending != no_stamp) {
        stamps.settings = settings.sending;
    }
    stamps.save(journal);
}

}  // namespace

void copy_nr_to_ausgang(Context& context, const Station& station) {
    const PeerFolders& peer = station.folders;
    // While packages wait, their transfer goes on under its own stamp, and only the content of the
    // first one is renewed.
    if (!packages_wait(peer)) {
        stamp_new_transfer(context, peer);
        delete_file(context, peer.outgoing / "MAXDIR.INF");
    }
    const Path first = package_folder(peer.outgoing, 1);
    const Path package = first / package_file_name;
    const Path puffer = first / "PUFFER";
    // The new package is put together in a subfolder, so a failure up to the rename leaves the
    // existing one as it was.
    if (!attempt(context, [&] { make_empty_folder(puffer); })) {
        intern_meldung(context, concat("[120] Existiert nicht: ", relative_text(context, first)));
        return;
    }
    if (!platform::file_exists(package)) {
        xcompress(first);
    }
    if (platform::file_exists(package)) {
        // Unpacking the old package first preserves its other files. The settings are then written
        // anew, whereas an old TANNEW.DBF stays in when offer_numbers has nothing to give.
        xdecompress(platform::read_file(package), puffer);
    }
    write_settings(station.row, puffer / "HOSTSET.DBF");
    if (const auto numbers = offer_numbers(context, station)) {
        write_reservations(puffer / "TANNEW.DBF", *numbers);
    }
    xcompress(puffer);
    // The finished package takes the final name in one step, so a half-written one never stands
    // there.
    platform::rename(puffer / package_file_name, package);
    platform::flush_folder(first);
    platform::remove_tree(puffer);
}

bool is_installed_at_station(std::string_view name) {
    return name == "HOSTSET.DBF" || name == "HOSTSET.FPT" || name == "TANNEW.DBF";
}

void keep_settings(Context& context, const ReceivedSettings& settings) {
    const Path file = kept_settings_path(context);
    const std::string kept = platform::read_file_if_present(file);
    // With 500 kept, a sending of 400 is dropped, while 500 or 600 replaces it unless the journal
    // bars it.
    if (parse_kept_settings(kept).sending > settings.sending ||
        Stamps::load(head_office_folders(context).journal).bars_settings(settings.sending)) {
        return;
    }
    note_slow_clock(context, settings.sending);
    // Cut at the first line break, because the sender shares the header line that
    // parse_kept_settings splits off.
    const std::string sender = normalised(before(before(settings.sender, "\r"), "\n"));
    platform::make_folders(file.parent());
    platform::replace_file(
        file, concat(fmt::format("{} {}\r\n", settings.sending, sender), settings.package));
}

void take_over_settings(Context& context) {
    const Path file = kept_settings_path(context);
    if (platform::file_exists(file)) {
        const std::string kept = platform::read_file(file);
        const Path folder = file.parent() / "SETUP";
        // The result is ignored on purpose: a damaged package is deleted below like an installed
        // one, so it does not come up again in every run. The deletion comes last, so after an
        // interruption the next call still finds the package.
        unless_damaged(context, [&] { install(context, parse_kept_settings(kept), folder); });
        platform::remove_tree(folder);
        delete_file(context, file);
    }
    // Called even when no settings were kept, which also covers a run that stopped just before
    // this call.
    tan_remote(context);
}

Path station_copy_path(const Places& places) { return places.folder / "DATEN\\SYNCSET.DBF"; }

std::optional<Record> read_station_copy(Context& context) {
    std::optional<Record> row;
    if (!unless_damaged(context, [&] {
            // A missing table or one in use is no damage: the row stays empty and the file is left
            // alone.
            if (const auto table = Table::try_open(station_copy_path(context), Access::read_only)) {
                row = settings_in(*table);
            }
        })) {
        delete_table(context, station_copy_path(context));
    }
    return row;
}

}  // namespace zodovez::synchronisation
