/*
 * Sends the waiting package folders and deletes them as they are acknowledged. A transfer keeps
 * one stamp in the journal through repeated sendings, while each call of send_daten that finds
 * packages issues a further stamp for the sending. take_acknowledgement compares the stamp of the
 * transfer before it deletes a folder.
 */
#include "synchronisation/packages/outgoing.h"

#include <map>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/package_file.h"

namespace zodovez::synchronisation {
namespace {

// Sorted by number, so the last key is the highest: MAIL007 gives 7. A name without a number, or
// with 0, is left out.
std::map<int, Path> package_folders(const Path& outgoing) {
    std::map<int, Path> folders;
    for (const Path& folder : platform::list_folders(outgoing, "MAIL???")) {
        if (const auto number = parse_digits(folder.name().substr(4)); number > 0) {
            folders.emplace(static_cast<int>(*number), folder);
        }
    }
    return folders;
}

/// MAXDIR.INF keeps the number for later sendings, when the last packages may be gone.
int highest_number(const Path& outgoing, int highest_present) {
    const Path file = outgoing / "MAXDIR.INF";
    // If 4 and 5 of five packages are gone, 3 is the highest present but the kept 5 is used. A
    // missing, unreadable or smaller number is replaced by the highest present.
    const auto kept = parse_digits(trim(platform::read_file_if_present(file)));
    if (kept >= highest_present && kept <= 999) {
        return static_cast<int>(*kept);
    }
    platform::replace_file(file, three_digits(highest_present));
    return highest_present;
}

/// Beside a package file, anything else is what an interrupted packing left.
std::vector<Path> files_to_send(const Path& folder) {
    const Path package = folder / package_file_name;
    return platform::file_exists(package) ? std::vector{package} : platform::list_files(folder);
}

// Loose files are not examined: without a package file, only an empty folder passes.
bool needs_no_acknowledgement(const Path& folder) {
    const Path package = folder / package_file_name;
    return platform::file_exists(package) ? is_bare(platform::read_file(package))
                                          : platform::list_files(folder).empty();
}

}  // namespace

bool packages_wait(const PeerFolders& peer) { return check_ordner_bis_999(peer.outgoing / "MAIL"); }

void stamp_new_transfer(Context& context, const PeerFolders& peer) {
    Stamps stamps = Stamps::load(peer.journal);
    stamps.outgoing = stamps.issue(context);
    stamps.save(peer.journal);
}

bool send_daten(Run& run, const PeerFolders& peer, std::string_view emailto) {
    const std::map<int, Path> folders = package_folders(peer.outgoing);
    if (folders.empty()) {
        return true;
    }
    const int highest = highest_number(peer.outgoing, folders.rbegin()->first);
    Stamps stamps = Stamps::load(peer.journal);
    // Packages that wait without a stamp get one now, and later sendings keep it.
    if (stamps.outgoing == no_stamp) {
        stamps.outgoing = stamps.issue(run.context);
    }
    const Stamp sending = stamps.issue(run.context);
    // Saved before any mail is queued, because take_acknowledgement compares the returning stamp
    // with the journal.
    stamps.save(peer.journal);

    std::vector<mailer::OutgoingMail> mails;
    for (const auto& [number, folder] : folders) {
        run.context.ui.repaint();
        const std::vector<Path> files = files_to_send(folder);
        const PackageLabel label{number, highest, stamps.outgoing, sending};
        if (!files.empty()) {
            mails.push_back(package_mail(run.konto, emailto, label, files));
        }
    }
    return mailer::mailgo_all(run.context, run.ids, mails) == mails.size();
}

// Numbers repeat from one transfer to the next, so a late reply for package 2 of an earlier
// transfer must not delete the present package 2. A reply without a stamp can be matched by its
// number alone.
void take_acknowledgement(const PeerFolders& peer, const Acknowledgement& acknowledgement) {
    const Path folder = package_folder(peer.outgoing, acknowledgement.number);
    if (platform::folder_exists(folder) &&
        (acknowledgement.transfer == no_stamp ||
         acknowledgement.transfer == Stamps::load(peer.journal).outgoing)) {
        platform::remove_tree(folder);
    }
}

void drop_bare_packages(Context& context, const PeerFolders& peer) {
    for (const auto& numbered : package_folders(peer.outgoing)) {
        const Path& folder = numbered.second;
        context.ui.repaint();
        // A package that cannot be read is kept, and the others are still looked at.
        attempt(context, [&] {
            if (needs_no_acknowledgement(folder)) {
                platform::remove_tree(folder);
            }
        });
    }
}

// A MAXDIR.INF that stayed behind would affect the next transfer: with 5 kept, two new packages
// would be announced as two of five, and the receiver would wait for the rest.
void remove_spent_folder(const Path& folder) {
    const auto entries = platform::list_entries(folder);
    if (entries.size() == 1 && upper(entries.front().path.name()) == "MAXDIR.INF") {
        platform::remove_file(entries.front().path);
    }
    platform::remove_folder(folder);
}

}  // namespace zodovez::synchronisation
