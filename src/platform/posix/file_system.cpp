/*
 * Carries out file and folder operations with POSIX calls. Nearly all paths pass through
 * spelled_as_on_disk first, so that a path in another letter case still reaches the existing file.
 * Errors that are thrown go through native::fail, which reads errno, so errno must still hold the
 * cause at that point.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/text.h"
#include "platform/clock.h"
#include "platform/native.h"
#include "platform/posix/names.h"

namespace zodovez::platform {

std::optional<Entry> entry_of(const Path& path) {
    struct stat status {};
    // The given spelling is tried first; folders are searched for another one only when that
    // fails.
    if (::stat(path.utf8().c_str(), &status) != 0 &&
        ::stat(spelled_as_on_disk(path).c_str(), &status) != 0) {
        return std::nullopt;
    }
    // 5 s and 250'000'000 ns give 5250 ms.
    const std::chrono::milliseconds modified(status.st_mtim.tv_sec * 1000 +
                                             status.st_mtim.tv_nsec / 1'000'000);
    // Only the owner's write bit decides about read-only: 0444 is, 0644 is not.
    return Entry{path, S_ISDIR(status.st_mode), (status.st_mode & S_IWUSR) == 0,
                 static_cast<std::uint64_t>(status.st_size), local_time(modified)};
}

void rename(const Path& from, const Path& to) {
    if (::rename(spelled_as_on_disk(from).c_str(), spelled_as_on_disk(to).c_str()) != 0) {
        native::fail(from, concat("in '", to.text(), "' umbenannt"));
    }
}

bool remove_file(const Path& path) {
    return ::unlink(spelled_as_on_disk(path).c_str()) == 0 || errno == ENOENT;
}

void set_read_only(const Path& path, bool read_only) {
    const std::string name = spelled_as_on_disk(path);
    if (struct stat status{}; ::stat(name.c_str(), &status) == 0) {
        // Setting takes the write bit from everybody, clearing returns it to the owner alone: 0664
        // becomes 0444, then 0644.
        const mode_t wanted = read_only ? status.st_mode & ~0222U : status.st_mode | S_IWUSR;
        if (wanted != status.st_mode) {
            ::chmod(name.c_str(), wanted & 07777);
        }
    }
}

void restrict_to_owner(const Path& path) {
    if (::chmod(spelled_as_on_disk(path).c_str(), S_IRUSR | S_IWUSR) != 0) {
        native::fail(path, "geschützt"_1252);
    }
}

void make_executable(const Path& path) {
    if (::chmod(spelled_as_on_disk(path).c_str(), 0755) != 0) {
        native::fail(path, "geschrieben");
    }
}

bool native::make_folder(const Path& folder) {
    // An existing folder counts as success, an existing file of that name does not.
    return ::mkdir(spelled_as_on_disk(folder).c_str(), 0777) == 0 ||
           (errno == EEXIST && folder_exists(folder));
}

bool remove_folder(const Path& folder) {
    return ::rmdir(spelled_as_on_disk(folder).c_str()) == 0 || errno == ENOENT;
}

void flush_folder(const Path& folder) {
    // An empty path stands for the current folder, which open does not accept as "".
    const std::string name = folder.empty() ? "." : spelled_as_on_disk(folder);
    const int handle = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return;
    }
    // Some file systems cannot flush a folder, and say so with EINVAL.
    const int cause = ::fsync(handle) == 0 ? 0 : errno;
    ::close(handle);
    // The close above may change errno, so the cause of the failed fsync is put back for
    // native::fail.
    if (cause != 0 && cause != EINVAL) {
        errno = cause;
        native::fail(folder, "geschrieben");
    }
}

}  // namespace zodovez::platform
