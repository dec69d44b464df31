/*
 * Takes a peer's mails as far as a finished merge. mailfiles_aufteil checks the package of a mail,
 * stores it in OFFEN and buffers the reply; empfang_pruef2 moves the transfer to WARTE once its
 * packages are present. The merge then goes through unpack_transfer, discard_transfer and
 * end_merge in that order, and ARBEIT exists in between as the sign of an unfinished merge. What
 * has arrived is known from the disk alone, through the folders, TRANSFER.INF and the stamps in
 * the journal, so the steps are ordered to leave a state from which a later run can go on.
 */
#include "synchronisation/packages/incoming.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/decimal.h"
#include "common/messages.h"
#include "mailer/queue/attachments.h"
#include "mailer/queue/reply_buffer.h"
#include "platform/file_system.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/packages/package_mail.h"
#include "synchronisation/stations/station_copy.h"

namespace zodovez::synchronisation {
namespace {

Path arriving_folder(const PeerFolders& peer) { return peer.incoming / "OFFEN"; }
Path arriving_note(const PeerFolders& peer) { return arriving_folder(peer) / "TRANSFER.INF"; }
Path queue_folder(const PeerFolders& peer) { return peer.incoming / "WARTE"; }
Path work_folder(const PeerFolders& peer) { return peer.incoming / "ARBEIT"; }

Path arriving_package(const PeerFolders& peer, int number) {
    return package_folder(arriving_folder(peer), number).with_suffix(".PCK").exactly_spelled();
}

// The transfer that is now in OFFEN, as TRANSFER.INF describes it.
struct Arriving {
    int highest = 0;
    Stamp stamp = no_stamp;

    // Equal stamps suffice, except that packages without a stamp must also agree on the highest
    // number. With neither side stamped, a label with highest 5 does not belong to an arriving
    // transfer with highest 3.
    bool owns(const PackageLabel& label) const {
        return label.transfer == stamp && (stamp != no_stamp || label.highest == highest);
    }

    Path marker(const PeerFolders& peer, int number) const {
        return (peer.incoming / fmt::format("SYNCDATA{:03}-{:03}", number, highest))
            .exactly_spelled();
    }
};

// The note decides whether a transfer is arriving: without it, or with an empty one, whatever lies
// in OFFEN does not count.
std::optional<Arriving> arriving_transfer(const PeerFolders& peer) {
    const std::string note = platform::read_file_if_present(arriving_note(peer));
    if (note.empty()) {
        return std::nullopt;
    }
    return Arriving{static_cast<int>(parse_digits(note.substr(0, 3)).value_or(0)),
                    parse_stamp(after(note, " "))};
}

void delete_markers(const PeerFolders& peer) {
    for (const Path& marker : platform::list_files(peer.incoming, "SYNCDATA*")) {
        platform::remove_file(marker);
    }
}

// Moves the arriving transfer to the end of the queue, complete or not, since store also calls
// this when another transfer begins.
void finish_arriving(const PeerFolders& peer, const Arriving& arriving) {
    // The stamp is saved as finished before the rename. After a stop in between, the note is still
    // in OFFEN and the move is done later; with the rename first, a repeated package could begin
    // the same transfer again.
    Stamps stamps = Stamps::load(peer.journal);
    stamps.finish(arriving.stamp);
    stamps.save(peer.journal);

    const std::vector<Path> waiting = waiting_transfers(peer);
    // The new folder is numbered one above the last: after "00000007" comes "00000008", and an
    // empty queue starts with "00000001". The leading zeros make the order of names the order of
    // arrival.
    const auto last = waiting.empty() ? 0 : parse_digits(waiting.back().name()).value_or(0);
    platform::make_folders(queue_folder(peer));
    platform::rename(arriving_folder(peer), queue_folder(peer) / fmt::format("{:08}", last + 1));
    platform::flush_folder(queue_folder(peer));
    // Markers that outlive a stop before this point are deleted by empfang_pruef2 when it finds no
    // arriving transfer.
    delete_markers(peer);
}

Arriving begin_arriving(const PeerFolders& peer, const PackageLabel& label) {
    Stamps stamps = Stamps::load(peer.journal);
    stamps.begin_arriving(label.transfer);
    stamps.save(peer.journal);

    delete_markers(peer);
    // A package file left here from before would count towards the completeness of the new
    // transfer.
    make_empty_folder(arriving_folder(peer));
    platform::flush_folder(peer.incoming);
    platform::flush_folder(peer.incoming.parent());
    // The note comes last, because it makes the folder valid. After a stop before it, the next
    // package begins the transfer anew. Its three digits and the stamp after the space are what
    // arriving_transfer reads back.
    platform::replace_file(arriving_note(peer),
                           fmt::format("{:03} {}", label.highest, label.transfer));
    return {label.highest, label.transfer};
}

struct ReceivedPackage {
    PackageLabel label;
    std::string bytes;
    PackageContent content;
};

// Returning without storing is no failure: the caller goes on to the acknowledgement, so the
// sender of a repeated package still gets its answer where one is due.
void store(const PeerFolders& peer, const ReceivedPackage& package, std::string_view text) {
    const PackageLabel& label = package.label;
    const Stamps stamps = Stamps::load(peer.journal);
    if (stamps.is_finished(label.transfer)) {
        return;
    }
    auto arriving = arriving_transfer(peer);
    if (!arriving || !arriving->owns(label)) {
        // A late bare package with an older stamp must not close the transfer that is arriving.
        // One that is not bare holds data and is stored, even though that closes the other
        // transfer early.
        if (package.content.bare && label.transfer != no_stamp && label.transfer < stamps.latest) {
            return;
        }
        if (arriving) {
            finish_arriving(peer, *arriving);
        }
        arriving = begin_arriving(peer, label);
    }
    // Once its first package is acknowledged, the head office sends a bare one under that number.
    const Path file = arriving_package(peer, label.number);
    if (!package.content.bare || !platform::file_exists(file)) {
        platform::replace_file(file, package.bytes);
        // Only the package itself counts for completeness, so the marker needs no flush.
        platform::write_file(arriving->marker(peer, label.number), trim(text));
    }
}

// Compares capitals, so callers pass the name in capitals. The wildcards leave the extension open,
// which is why DBF or FPT is asked for as well: DATA001.DBF passes and DATA001.TXT does not.
bool is_needed_by_merge(std::string_view name) {
    return name == "REPLACE.LST" || name == "TANRET.DBF" ||
           matches_wildcards(name, "Z???????.SYN") ||
           ((name.ends_with(".DBF") || name.ends_with(".FPT")) &&
            (matches_wildcards(name, "DATA???.???") || matches_wildcards(name, "C???_???.???")));
}

bool belongs_in_a_package(std::string_view name) {
    return is_needed_by_merge(name) || is_installed_at_station(name) || name == "MAXDIR.INF";
}

/// A sender whose packing failed attaches the files themselves. Empty when there are none such.
std::string pack_loose_files(const PeerFolders& peer, std::span<const mailer::Attachment> files) {
    // The folder is emptied first so that files from an interrupted earlier call do not get into
    // this package.
    const Path folder = peer.incoming / "LOSE";
    make_empty_folder(folder);
    for (const mailer::Attachment& file : files) {
        const std::string name = upper(file.name);
        if (const auto path = folder.plain_child(name); path && belongs_in_a_package(name)) {
            platform::write_file(*path, file.bytes);
        }
    }
    // With no suitable file in the folder xcompress writes nothing, the read below gives an empty
    // string, and package_bytes reports the package as missing.
    xcompress(folder);
    std::string package = platform::read_file_if_present(folder / package_file_name);
    platform::remove_tree(folder);
    return package;
}

// Looks for the attached package first and falls back to loose files. It throws `bad_input` when
// neither gives a package, which makes whole_package drop the mail.
std::string package_bytes(Context& context, const PeerFolders& peer,
                          const mailer::ReceivedMail& mail) {
    std::vector<mailer::Attachment> files = mailer::unpack_attachments(mail.files);
    if (!files.empty()) {
        intern_meldung(context, "[502] Verarbeite: Daten... Schritt 11");
    }
    for (mailer::Attachment& file : files) {
        if (equal_ignoring_case(file.name, package_file_name)) {
            intern_meldung(context, "[502] Verarbeite: Daten... Schritt 12");
            return std::move(file.bytes);
        }
    }
    intern_meldung(context, "[502] Verarbeite: Daten... Schritt 13");
    // What a virus filter attaches in place of the package is no package.
    std::string package = contains_ignoring_case(mail.message, package_file_name)
                              ? ""
                              : pack_loose_files(peer, files);
    if (package.empty()) {
        throw Error(ErrorNumber::bad_input, "Die Paketdatei fehlt.");
    }
    return package;
}

// Turns `bad_input` into a logged, empty result, because reading the same mail again would fail in
// the same way. Other errors pass through, so that the mail can be given again.
std::optional<ReceivedPackage> whole_package(Context& context, const PeerFolders& peer,
                                             const mailer::ReceivedMail& mail) {
    try {
        const auto label = label_of(mail);
        if (!label) {
            throw Error(ErrorNumber::bad_input, "Betreff oder Stempel sind unlesbar.");
        }
        std::string bytes = package_bytes(context, peer, mail);
        // This reads the stream to its end, so damage anywhere in the package is found before
        // anything is stored or acknowledged.
        const PackageContent content = examine_package(bytes);
        return ReceivedPackage{*label, std::move(bytes), content};
    } catch (const Error& error) {
        if (error.number() != ErrorNumber::bad_input) {
            throw;
        }
        log_error(context, ErrorNumber::bad_input,
                  fmt::format("Die Mail '{}' von '{}' wurde verworfen: {}", mail.betreff,
                              mail.absender, error.what()));
        return std::nullopt;
    }
}

}  // namespace

// A mail that is dropped gets no acknowledgement, so nothing tells the sender to delete its
// package.
void mailfiles_aufteil(Run& run, const PeerFolders& peer, const mailer::ReceivedMail& mail) {
    intern_meldung(run.context, "[502] Verarbeite: Daten... Schritt 10");
    const auto package = whole_package(run.context, peer, mail);
    if (!package) {
        return;
    }
    // The records may rely on these settings, so they must not be there without them. A late or
    // repeated package would bring back numbers that the station has given up.
    if (run.side == Side::station && package->content.has_settings &&
        Stamps::load(peer.journal).offers_settings(package->label.transfer)) {
        keep_settings(run.context, {package->label.sending, mail.absender, package->bytes});
    }
    store(peer, *package, mail.message);
    // The sender deletes its only copy on this reply, so it comes last.
    if (run.side == Side::head_office || !package->content.bare) {
        mailer::buffer_reply(run.context, acknowledgement_of(run.konto, mail, package->label));
    }
}

void show_checking(Context& context, int step) {
    intern_meldung(context,
                   fmt::format("[502] Empfang: Prüfen der Daten... Schritt {}"_1252, step));
}

bool empfang_pruef2(const PeerFolders& peer) {
    const auto arriving = arriving_transfer(peer);
    if (!arriving) {
        delete_markers(peer);
        return false;
    }
    // With highest 3, the packages 1, 2 and 3 must all be there. A single gap leaves the transfer
    // in OFFEN for a later call.
    for (int number = 1; number <= arriving->highest; ++number) {
        if (!platform::file_exists(arriving_package(peer, number))) {
            return false;
        }
    }
    finish_arriving(peer, *arriving);
    return true;
}

std::vector<Path> waiting_transfers(const PeerFolders& peer) {
    return platform::list_folders(queue_folder(peer));
}

Path unpack_transfer(Context& context, const PeerFolders& peer, const Path& transfer) {
    Path folder = work_folder(peer);
    // From here on merge_is_interrupted answers true, until end_merge removes the folder. The
    // flush makes that sign last before anything is merged.
    make_empty_folder(folder);
    platform::flush_folder(peer.incoming);
    for (const Path& package : platform::list_files(transfer, "MAIL???.PCK")) {
        context.ui.repaint();
        unless_damaged(context, [&] {
            // The filter leaves out settings such as HOSTSET files and TANNEW.DBF, which a station
            // already took in when the mail arrived.
            xdecompress(platform::read_file(package), folder, is_needed_by_merge);
        });
    }
    join_parts(context, folder);
    return folder;
}

// One rename takes the transfer out of the queue, so a stop cannot leave it there half deleted.
// The work folder must exist, so this belongs between unpack_transfer and end_merge; the files go
// when that folder is removed or emptied.
void discard_transfer(const PeerFolders& peer, const Path& transfer) {
    platform::rename(transfer, work_folder(peer) / "ERLEDIGT");
    platform::flush_folder(queue_folder(peer));
}

void end_merge(const PeerFolders& peer) {
    remove_whole_folder(work_folder(peer));
    platform::remove_folder(queue_folder(peer));
}

bool merge_is_interrupted(const PeerFolders& peer) {
    return platform::folder_exists(work_folder(peer));
}

}  // namespace zodovez::synchronisation
