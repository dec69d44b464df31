/*
 * Delivers mail into Maildir folders and reads it back from them. Sending writes a message as a
 * draft in "tmp" and renames it into "new"; the mailbox side lists, reads and deletes in "new"
 * alone. Both sides find the Maildir through the same function, so an address leads to one folder
 * whichever way the mail goes.
 */
#include "mailer/transport/mail_folder.h"

#include <fmt/format.h>

#include "base/text.h"
#include "mailer/queue/inbox_table.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

Path maildir_of(const Path& folder, std::string_view address) {
    const auto maildir = folder.plain_child(lower(address));
    if (!maildir) {
        throw Refusal(concat("Die Adresse '", address, "' ist kein gültiger Ordnername."_1252));
    }
    return *maildir;
}

}  // namespace

void FolderSender::send(std::string_view /*from*/, std::span<const std::string> recipients,
                        std::string_view message) {
    // Every Maildir is resolved and made before the first delivery. A Refusal over one address
    // thus comes while nobody has the mail yet, and the caller can go on to try the recipients
    // singly without doubles.
    std::vector<Path> maildirs;
    for (const auto& recipient : recipients) {
        maildirs.push_back(maildir_of(folder_, recipient));
    }
    try {
        for (const auto& maildir : maildirs) {
            for (const auto* part : {"tmp", "new", "cur"}) {
                platform::make_folders(maildir / part);
            }
        }
    } catch (const Error& error) {
        // A folder that cannot be made counts against the recipient, as a Refusal, and not against
        // the whole account.
        throw Refusal(error.what());
    }
    for (const auto& maildir : maildirs) {
        deliver(maildir, message);
    }
}

void FolderSender::deliver(const Path& maildir, std::string_view message) {
    // The names sort in the order of sending.
    const auto now = clock_.since_epoch().count();
    // With now = 5042 the first name begins "5.M042Q000001R". The zeros in front keep milliseconds
    // and counter in order when compared as text.
    const std::string name =
        fmt::format("{}.M{:03}Q{:06}R{}.mailer", now / 1000, now % 1000, ++delivered_, random_id());
    const Path draft = (maildir / "tmp" / name).exactly_spelled();
    try {
        // The content is flushed before the rename, so that a name in "new" does not stand for a
        // half-written mail after a crash.
        platform::append_to_file(draft, message, platform::Flush::yes);
        platform::rename(draft, (maildir / "new" / name).exactly_spelled());
    } catch (const Error&) {
        platform::remove_file(draft);
        throw;
    }
    // The rename changes the folder and not the file, so the folder needs a flush of its own.
    platform::flush_folder(maildir / "new");
}

FolderMailbox::FolderMailbox(const Path& folder, std::string_view address)
    : new_mail_(maildir_of(folder, address) / "new") {}

std::vector<Mailbox::Item> FolderMailbox::list() {
    std::vector<Item> items;
    for (const auto& entry : platform::list_entries(new_mail_)) {
        // Kept as the system spells it, which code page 1252 may not be able to.
        const std::string& path = entry.path.utf8();
        std::string name = path.substr(path.rfind('/') + 1);
        if (!entry.is_folder && !name.starts_with('.')) {
            items.push_back({std::move(name), entry.size});
        }
    }
    return items;
}

std::string FolderMailbox::retrieve(const std::string& name) {
    return platform::read_file(path_of(name));
}

void FolderMailbox::remove(const std::string& name) {
    const Path file = path_of(name);
    // Windows does not delete a file that is marked read-only.
    platform::set_read_only(file, false);
    // The failure must be thrown, because fetching keeps its stored keys only as long as it knows
    // that a removal has not come about.
    if (!platform::remove_file(file)) {
        throw Error(ErrorNumber::access_denied,
                    concat(file.text(), " kann nicht gelöscht werden."_1252));
    }
}

void FolderMailbox::commit() {
    // An address that has not been sent anything may have no folder yet.
    if (platform::folder_exists(new_mail_)) {
        platform::flush_folder(new_mail_);
    }
}

Path FolderMailbox::path_of(const std::string& name) const {
    // Built from UTF-8, so that a name from list() leads back to the same file even when code page
    // 1252 cannot spell it.
    return Path::from_utf8(concat(new_mail_.utf8(), "/", name)).exactly_spelled();
}

}  // namespace zodovez::mailer
