/*
 * Finds the spelling that a path has on a disk that tells letter cases apart, lists folders, and
 * turns errno into an Error. The search climbs to the nearest parent that exists as written and
 * then matches one name per level on the way back. Listing a folder starts from that resolved
 * spelling, so its entries carry the names of the disk.
 */
#include "platform/posix/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/error.h"
#include "base/text.h"
#include "platform/native.h"

namespace zodovez::platform {
namespace {

using Listing = std::unique_ptr<DIR, decltype([](DIR* folder) { ::closedir(folder); })>;

Listing open_listing(const std::string& folder) {
    return Listing(::opendir(folder.empty() ? "." : folder.c_str()));
}

bool exists(const std::string& path) {
    // Links are not followed, so a link whose target is gone still exists under its name.
    return ::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string joined(std::string_view folder, std::string_view name) {
    // "a" and "b" give "a/b", "/" and "b" give "/b", and an empty folder adds no separator.
    return concat(folder, folder.empty() || folder.ends_with('/') ? "" : "/", name);
}

bool same_name(std::string_view a, std::string_view b) {
    // The two cases of a letter of the code page are equally long in UTF-8.
    if (a.size() != b.size()) {
        return false;
    }
    const auto first = from_utf8_exactly(a);
    const auto second = from_utf8_exactly(b);
    // Unless both names convert exactly, only equal bytes match.
    return first && second ? equal_ignoring_case(*first, *second) : a == b;
}

}  // namespace

std::string spelled_as_on_disk(const Path& path) {
    const std::string& given = path.utf8();
    // The recursion ends here: at an empty path, at one that exists as written, or at one that is
    // its own parent.
    if (given.empty() || exists(given) || path.parent() == path) {
        return given;
    }
    // With "data/X.TXT" on disk, "Data/x.txt" first gives the folder "data", and the search in
    // there then finds "X.TXT".
    const std::string folder = spelled_as_on_disk(path.parent());
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is the name.
    const auto name = std::string_view(given).substr(given.rfind('/') + 1);
    if (const auto listing = path.is_exactly_spelled() ? nullptr : open_listing(folder)) {
        while (const dirent* entry = ::readdir(listing.get())) {
            if (same_name(entry->d_name, name)) {
                return joined(folder, entry->d_name);
            }
        }
    }
    // A name without a match stays as given, so a new file still lands in the existing folder.
    return joined(folder, name);
}

std::vector<native::Name> native::names_in(const Path& folder) {
    const std::string spelled = spelled_as_on_disk(folder);
    const auto listing = open_listing(spelled);
    if (!listing) {
        // A missing folder, or a file in its place, counts as empty; other causes throw.
        if (errno != ENOENT && errno != ENOTDIR) {
            fail(folder, "als Verzeichnis gelesen");
        }
        return {};
    }
    std::vector<Name> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        // A backslash would turn into a separator, and the entry into a path to somewhere else.
        if (name == "." || name == ".." || contains(name, "\\")) {
            continue;
        }
        const std::string path = joined(spelled, name);
        Name found{Path::from_utf8(path), entry->d_type == DT_DIR};
        // The type in the entry spares a stat call for ordinary files and folders. For a link,
        // is_folder describes the target, so a link to nothing is no folder.
        if (struct stat status{}; entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            found.is_link = ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
            found.is_folder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        names.push_back(std::move(found));
    }
    return names;
}

void native::fail(const Path& path, std::string_view done, std::source_location where) {
    // Taken before anything else, because building the message may change errno.
    const int cause = errno;
    const auto number = [&] {
        switch (cause) {
            case ENOSPC:
            case EDQUOT:
            case EFBIG:
                return ErrorNumber::disk_full;
            case ENOENT:
                return ErrorNumber::file_missing;
            case EACCES:
            case EPERM:
            case EROFS:
                return ErrorNumber::access_denied;
            default:
                // The wording of `done` chooses the number: "als Verzeichnis gelesen" gives
                // read_failed, "gestartet" gives write_failed.
                return done.ends_with("gelesen") ? ErrorNumber::read_failed
                                                 : ErrorNumber::write_failed;
        }
    }();
    throw Error(number,
                concat("Die Datei '", path.text(), "' konnte nicht ", done, " werden (",
                       from_utf8(std::strerror(cause)), ")."),
                where);
}

}  // namespace zodovez::platform
