#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/literal.h"
#include "platform/file_system.h"
#include "platform/native.h"
#include "platform/posix/names.h"

namespace zodovez::platform {
namespace {

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

/// These locks belong to the opening and not to the process, as on Windows.
bool set_lock(std::intptr_t handle, ByteRange range, short type) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(range.offset);
    request.l_len = static_cast<off_t>(range.length);
    return ::fcntl(descriptor(handle), F_OFD_SETLK, &request) == 0;
}

}  // namespace

std::optional<File> File::open_or_refuse(const Path& path, Access access, Creation creation,
                                         Refusal& refusal) {
    const int flags = O_CLOEXEC | (access == Access::read_only ? O_RDONLY : O_RDWR) |
                      (creation == Creation::must_exist ? 0 : O_CREAT);
    for (;;) {
        const std::string name = spelled_as_on_disk(path);
        const int handle = ::open(name.c_str(), flags, 0666);
        if (handle < 0) {
            const bool missing = errno == ENOENT || errno == ENOTDIR;
            if (!missing && errno != EACCES && errno != EPERM && errno != EROFS &&
                errno != EISDIR) {
                native::fail(path, "geöffnet"_1252);
            }
            refusal = missing ? Refusal::missing : Refusal::denied;
            return std::nullopt;
        }

        File file(handle, path);
        struct stat opened {};
        if (::flock(handle, (access == Access::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 ||
            ::fstat(handle, &opened) != 0 || S_ISDIR(opened.st_mode)) {
            refusal = Refusal::denied;
            return std::nullopt;
        }
        // Opening and locking are two steps here: the last holder may have removed or replaced the
        // file between them, and what we wrote would be lost.
        if (struct stat named{}; ::stat(name.c_str(), &named) != 0 ||
                                 named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
            continue;
        }
        if (creation == Creation::anew && opened.st_size != 0) {
            file.truncate(0);
        }
        return file;
    }
}

void File::close() noexcept {
    if (handle_ != closed) {
        ::close(descriptor(handle_));
    }
}

std::uint64_t File::size() const {
    const off_t end = ::lseek(descriptor(handle_), 0, SEEK_END);
    if (end < 0) {
        native::fail(path_, "gelesen");
    }
    return static_cast<std::uint64_t>(end);
}

std::size_t File::read(std::uint64_t offset, std::span<char> buffer) const {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t count = ::pread(descriptor(handle_), buffer.data() + done,
                                      buffer.size() - done, static_cast<off_t>(offset + done));
        if (count == 0) {
            break;
        }
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (errno != EINTR) {
            native::fail(path_, "gelesen");
        }
    }
    return done;
}

void File::write(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            ::pwrite(descriptor(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (count >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            offset += static_cast<std::uint64_t>(count);
        } else if (errno != EINTR) {
            native::fail(path_, "geschrieben");
        }
    }
}

void File::truncate(std::uint64_t size) {
    if (::ftruncate(descriptor(handle_), static_cast<off_t>(size)) != 0) {
        native::fail(path_, "geschrieben");
    }
}

void File::flush() {
    if (::fdatasync(descriptor(handle_)) != 0) {
        native::fail(path_, "geschrieben");
    }
}

bool File::still_named() const {
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor(handle_), &opened) != 0) {
        native::fail(path_, "gelesen");
    }
    return ::stat(spelled_as_on_disk(path_).c_str(), &named) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool File::close_and_remove() {
    // While this opening holds its lock, whoever opens the file waits; once it has the lock, it
    // sees that the name has gone and opens anew.
    const bool gone = remove_file(path_);
    close();
    handle_ = closed;
    return gone;
}

bool File::try_lock(ByteRange range, LockKind kind) const {
    if (set_lock(handle_, range, kind == LockKind::shared ? F_RDLCK : F_WRLCK)) {
        return true;
    }
    if (errno != EAGAIN && errno != EACCES) {
        native::fail(path_, "gesperrt");
    }
    return false;
}

void File::unlock(ByteRange range) const noexcept { set_lock(handle_, range, F_UNLCK); }

bool locks_block_reading() { return false; }

}  // namespace zodovez::platform
