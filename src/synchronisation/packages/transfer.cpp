/*
 * Finds what changed in the ordered tables since the journal was written and turns it into
 * packages for one peer. `hauptmodul` scans, `build` fills the folder ARBEIT and renames it to
 * FERTIG once it is complete, and `publish` writes the journal rows, moves the package folders out
 * and removes FERTIG last. As long as FERTIG exists, the transfer still has to be published:
 * `hauptmodul` then scans nothing, and `complete_transfer` repeats the publishing.
 */
#include "synchronisation/packages/transfer.h"

#include <algorithm>
#include <vector>

#include "common/files.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/journal/scan.h"
#include "synchronisation/numbers/reservations.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/export.h"
#include "synchronisation/packages/incoming.h"
#include "synchronisation/packages/outgoing.h"

namespace zodovez::synchronisation {
namespace {

// Both folders lie in the outgoing folder, so a transfer and its packages reach their places by
// renaming alone, without copying.
Path workshop(const PeerFolders& peer) { return peer.outgoing / "ARBEIT"; }
Path built_transfer(const PeerFolders& peer) { return peer.outgoing / "FERTIG"; }

// Beside its package folders, a built transfer holds these.
constexpr std::string_view unwritten_rows = "SYNCINFO.DBF";
// An empty file; only its presence counts. It tells `publish` that the transfer carries the
// returned numbers.
constexpr std::string_view returns_marker = "TANRET.INF";

/// The outcome of scanning the ordered tables.
struct Scan {
    std::vector<Changes> tables;
    // False once a table could not be scanned. Then no numbers are returned, as a record that was
    // not seen might bear one of them.
    bool whole = true;

    std::size_t count() const {
        std::size_t sum = 0;
        for (const Changes& changes : tables) {
            sum += changes.positions.size();
        }
        return sum;
    }

    bool holds_back_any() const {
        return std::ranges::any_of(
            tables, [](const Changes& changes) { return !changes.held_back.empty(); });
    }

    // A reservation belongs to a table when its `dbbereich` equals the digits of the table's kind;
    // only then are the numbers compared.
    bool holds_back(const Reservation& reservation) const {
        return std::ranges::any_of(tables, [&](const Changes& changes) {
            return changes.kind->digits() == reservation.dbbereich &&
                   std::ranges::count(changes.held_back, reservation.nummer) > 0;
        });
    }
};

Scan scan_tables(Run& run, Journal& journal, const ScanOrder& order) {
    Scan scan;
    for (const std::string& name : order.tables.names()) {
        intern_meldung(run.context, concat("Update der Datenbank...", name));
        auto changes = remote_sync(run, journal, name, order.booked_only);
        if (!changes) {
            scan.whole = false;
        } else if (order.newversion) {
            // The changes are not added to the scan, so none of them is exported.
            take_baseline(run, journal, *changes);
        } else {
            // Settled rows enter the journal at once. The rows of exported changes must wait until
            // their transfer is built, and `publish` writes those.
            journal.write(changes->settled);
            scan.tables.push_back(std::move(*changes));
        }
    }
    return scan;
}

void make_empty_workshop(Context& context, const PeerFolders& peer) {
    try {
        make_empty_folder(workshop(peer));
    } catch (const Error&) {
        warnung(context, concat("[502] Das Verzeichnis '", relative_text(context, peer.outgoing),
                                "' konnte nicht angelegt werden! Eine Synchronisation kann ohne "
                                "dieses Verzeichnis nicht erfolgen. Weiter mit 'OK'..."));
        throw;
    }
}

/// A number that a record here bears must not come free before the head office has that record.
bool add_returned_numbers(Context& context, const Scan& scan, const Path& folder) {
    const Path returned = context.folder / "DATEN\\TANRET.DBF";
    std::vector<Reservation> rows;
    // When the file is missing or damaged, nothing is returned and no marker is written, so
    // `publish` leaves the file where it is.
    if (!platform::file_exists(returned) ||
        !unless_damaged(context, [&] { rows = read_reservations(returned); })) {
        return false;
    }
    std::erase_if(rows, [&](const Reservation& row) { return scan.holds_back(row); });
    // What the station holds would free the numbers of the records held back.
    if (scan.holds_back_any()) {
        rows = without_holding(std::move(rows));
    }
    // On its own, that would make a package for nothing; it goes with the next changes.
    if (scan.count() == 0 && !rows.empty() && without_holding(rows).empty()) {
        return false;
    }
    // This may write an empty list. The result is still true, and `publish` then deletes the
    // station's own file.
    write_reservations(folder / "TANRET.DBF", rows);
    return true;
}

/// Builds the transfer of the first `quota` changes; false when they are too much for one.
bool build(Run& run, const PeerFolders& peer, const ScanOrder& order, const Scan& scan,
           std::size_t quota) {
    const Path folder = workshop(peer);
    make_empty_workshop(run.context, peer);
    const auto rows = export_changes(run, scan.tables, quota, order.synchrokey, folder);
    // Numbers go only with a transfer that takes every change. With a smaller quota, a record left
    // behind could bear a number that the head office would already set free.
    const bool returns = run.side == Side::station && scan.whole && quota == scan.count() &&
                         add_returned_numbers(run.context, scan, folder);
    if (platform::file_exists(peer.outgoing / "MAXDIR.INF")) {
        platform::copy_file(peer.outgoing / "MAXDIR.INF", folder / "MAXDIR.INF");
    }
    // The unfinished folder may stay, since the next attempt empties it first.
    if (!aufteil_anlagen(run, folder)) {
        return false;
    }
    // The journal is not touched yet. Its new rows travel inside the folder, so that the renaming
    // below brings packages and rows into being together.
    save_rows(folder / unwritten_rows, rows);
    if (returns) {
        platform::write_file(folder / returns_marker, "");
    }
    // The contents must be on the disk before the renaming, or an interruption could leave a
    // FERTIG that is incomplete. The second flush makes the renaming itself last.
    platform::flush_folder(folder);
    platform::rename(folder, built_transfer(peer));
    platform::flush_folder(peer.outgoing);
    return true;
}

void build_what_fits(Run& run, const PeerFolders& peer, const ScanOrder& order, const Scan& scan) {
    // The quota is halved until the transfer fits: 1000 changes are tried as 1000, 500, 250 and so
    // on down to 1. Changes beyond the quota get no journal rows and are found again by a later
    // scan. If even one change, or none, does not fit, halving cannot help.
    for (std::size_t quota = scan.count(); !build(run, peer, order, scan, quota); quota /= 2) {
        if (quota <= 1) {
            throw Error(ErrorNumber::limit_exceeded,
                        "Ein Datensatz ist zu groß für eine Übertragung."_1252);
        }
    }
}

/// Every step of this may be done twice.
void publish(Context& context, const PeerFolders& peer, Journal& journal) {
    const Path built = built_transfer(peer);
    // FERTIG stays until the end, so an interruption at any step makes the next call begin here
    // again.
    stamp_new_transfer(context, peer);
    if (platform::file_exists(built / unwritten_rows)) {
        journal.write(load_rows(built / unwritten_rows));
    }
    if (platform::file_exists(built / returns_marker)) {
        // The numbers were copied into the transfer by `build`, so the station's file has done its
        // work.
        delete_file(context, context.folder / "DATEN\\TANRET.DBF");
    }
    delete_file(context, peer.outgoing / "MAXDIR.INF");
    // After an interruption, this lists only the packages that have not been moved yet.
    for (const Path& package : platform::list_folders(built, "MAIL???")) {
        platform::rename(package, (peer.outgoing / package.name()).exactly_spelled());
    }
    // The moved packages must be on the disk before FERTIG goes, as nothing would prompt a
    // repetition after that.
    platform::flush_folder(peer.outgoing);
    remove_whole_folder(built);
    platform::flush_folder(peer.outgoing);
}

bool has_something_to_pack(const Run& run, const PeerFolders& peer, const Scan& scan) {
    // Returned numbers alone begin no transfer, but they ride along with the last one's MAXDIR.INF.
    return scan.count() > 0 ||
           (run.side == Side::station && platform::file_exists(peer.outgoing / "MAXDIR.INF"));
}

void send_changes(Run& run, const PeerFolders& peer, const ScanOrder& order, Journal& journal) {
    {
        const Scan scan = scan_tables(run, journal, order);
        if (!has_something_to_pack(run, peer, scan)) {
            return;
        }
        if (!attempt(run.context, [&] { build_what_fits(run, peer, order, scan); })) {
            // The journal has no rows of this attempt, so its changes still count as changed.
            platform::remove_tree(workshop(peer));
        }
    }
    // This asks the disk and not the attempt above: if that failed only after the renaming, the
    // transfer exists and must be published.
    if (platform::folder_exists(built_transfer(peer))) {
        publish(run.context, peer, journal);
    }
}

/// So a table that is ordered later sends only what changes from then on.
bool baseline_of_other_tables(Run& run, Journal& journal, const ScanOrder& order) {
    for (const ExchangedTable& table : exchanged_tables) {
        if (order.tables.has(table.name)) {
            continue;
        }
        const auto changes = remote_sync(run, journal, table.name, order.booked_only);
        if (!changes) {
            return false;
        }
        take_baseline(run, journal, *changes);
    }
    return true;
}

/// Nothing, after a warning, when the journal cannot be made, upgraded or opened.
std::optional<Journal> ready_journal(Run& run, const Path& folder) {
    Context& context = run.context;
    std::optional<Journal> journal;
    // An unfinished journal is made anew before anything else. If that fails, the other branch is
    // not entered and the result stays empty.
    if (journal_is_unfinished(folder) && !attempt(context, [&] { renew_journal(run, folder); })) {
        warn_of_journal(context, "401", relative_text(context, folder) + "\\", "geschrieben");
    } else if (upgrade_journal(context, folder) &&
               !attempt(context, [&] { journal.emplace(folder); })) {
        warn_of_journal(context, "413", "", "geöffnet"_1252);
    }
    return journal;
}

}  // namespace

bool hauptmodul(Run& run, const PeerFolders& peer, const ScanOrder& order) {
    if (platform::folder_exists(built_transfer(peer)) || merge_is_interrupted(peer)) {
        // The journal lags behind, so a scan would send the peer its own records, perhaps stale.
        log_error(
            run.context, ErrorNumber::left_out,
            "Die Prüfung der Daten entfällt, bis der vorige Abgleich abgeschlossen ist."_1252);
        // Leaving out the scan does not count as a failure.
        return true;
    }
    auto journal = ready_journal(run, peer.journal);
    bool done = false;
    if (journal) {
        // `done` stays false when an error ends this early. A failure to build packages is caught
        // inside `send_changes`, so the baseline is still taken.
        attempt(run.context, [&] {
            send_changes(run, peer, order, *journal);
            done = baseline_of_other_tables(run, *journal, order);
        });
    }
    return done;
}

void complete_transfer(Context& context, const PeerFolders& peer) {
    // A half-built transfer can be thrown away, because the journal knows nothing of it.
    platform::remove_tree(workshop(peer));
    if (platform::folder_exists(built_transfer(peer))) {
        Journal journal(peer.journal);
        publish(context, peer, journal);
    }
}

}  // namespace zodovez::synchronisation
