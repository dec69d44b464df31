#include "platform/file.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::platform {

using namespace std::chrono_literals;

File::File(std::intptr_t handle, Path path) : handle_(handle), path_(std::move(path)) {}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, closed)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, closed);
        path_ = std::move(other.path_);
    }
    return *this;
}

File::~File() { close(); }

File File::open(const Path& path, Access access, Creation creation) {
    Refusal refusal{};
    if (auto file = open_or_refuse(path, access, creation, refusal)) {
        return std::move(*file);
    }
    if (refusal == Refusal::missing) {
        throw Error(ErrorNumber::file_missing,
                    concat("Die Datei '", path.text(), "' ist nicht vorhanden."));
    }
    throw Error(ErrorNumber::access_denied,
                concat("Der Zugriff auf die Datei '", path.text(), "' wurde verweigert."));
}

std::optional<File> File::try_open(const Path& path, Access access, Creation creation) {
    Refusal refusal{};
    return open_or_refuse(path, access, creation, refusal);
}

std::string File::read_rest(std::uint64_t offset) const {
    std::string bytes(std::max(size(), offset) - offset, '\0');
    bytes.resize(read(offset, bytes));
    return bytes;
}

bool File::lock(ByteRange range, LockKind kind, std::chrono::milliseconds patience) const {
    if (try_lock(range, kind)) {
        return true;
    }
    // The pauses stay short, or a busy writer would always be back before the next try.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (auto pause = 20us; std::chrono::steady_clock::now() < deadline;
         pause = std::min(pause * 2, 1000us)) {
        std::this_thread::sleep_for(pause);
        if (try_lock(range, kind)) {
            return true;
        }
    }
    return false;
}

std::optional<ByteLock> ByteLock::take(const File& file, ByteRange range, LockKind kind,
                                       std::chrono::milliseconds patience) {
    if (!file.lock(range, kind, patience)) {
        return std::nullopt;
    }
    return ByteLock(file, range);
}

ByteLock::ByteLock(ByteLock&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), range_(other.range_) {}

ByteLock& ByteLock::operator=(ByteLock&& other) noexcept {
    ByteLock taken(std::move(other));
    std::swap(file_, taken.file_);
    std::swap(range_, taken.range_);
    return *this;
}

ByteLock::~ByteLock() {
    if (file_ != nullptr) {
        file_->unlock(range_);
    }
}

}  // namespace zodovez::platform
