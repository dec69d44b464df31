/*
 * Reads, writes, resizes and locks files through Windows handles. Each transfer and lock names its
 * own offset, so the methods depend on no current position. Most failures throw through
 * native::fail; a missing or denied file on opening and a lock held by somebody else are ordinary
 * results instead. Long transfers are split into portions and repeated until done.
 */
#include "platform/file.h"

#include <algorithm>

#include "base/literal.h"
#include "platform/file_system.h"
#include "platform/native.h"
#include "platform/windows/system.h"

namespace zodovez::platform {
namespace {

// Windows takes 64-bit numbers in halves: 0x1'0000'0005 has the low half 5 and the high half 1.
DWORD low(std::uint64_t number) { return static_cast<DWORD>(number); }
DWORD high(std::uint64_t number) { return static_cast<DWORD>(number >> 32); }

// On a handle opened for synchronous use, as here, this structure merely tells the call where to
// begin.
OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = low(offset);
    position.OffsetHigh = high(offset);
    return position;
}

/// Network drives refuse very large transfers.
DWORD portion(std::size_t size) { return low(std::min<std::size_t>(size, 16 << 20)); }

}  // namespace

std::optional<File> File::open_or_refuse(const Path& path, Access access, Creation creation,
                                         Refusal& refusal) {
    // Exclusive access shares nothing, so any other opening for reading or writing fails. The
    // other kinds let others read and write, but not delete.
    HANDLE handle = ::CreateFileW(
        wide(path).c_str(), GENERIC_READ | (access == Access::read_only ? 0 : GENERIC_WRITE),
        access == Access::exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        creation == Creation::must_exist ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // These two causes go back to the caller in `refusal`; all others throw. The last error
        // must survive until it has been asked for again below.
        if (!failed_as_missing() && !failed_as_denied()) {
            native::fail(path, "geöffnet"_1252);
        }
        refusal = failed_as_missing() ? Refusal::missing : Refusal::denied;
        return std::nullopt;
    }
    File file(reinterpret_cast<std::intptr_t>(handle), path);
    // Creation::anew opens with OPEN_ALWAYS, which keeps old content, so that is removed here.
    if (creation == Creation::anew && file.size() != 0) {
        file.truncate(0);
    }
    return file;
}

void File::close() noexcept {
    if (handle_ != closed) {
        ::CloseHandle(as_handle(handle_));
    }
}

std::uint64_t File::size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(as_handle(handle_), &size)) {
        native::fail(path_, "gelesen");
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Fills the whole buffer unless the file ends first; a result smaller than the buffer means the
// end was reached.
std::size_t File::read(std::uint64_t offset, std::span<char> buffer) const {
    std::size_t done = 0;
    // A buffer of 40 MiB takes portions of 16, 16 and 8 MiB.
    while (done < buffer.size()) {
        OVERLAPPED position = at(offset + done);
        DWORD count = 0;
        if (!::ReadFile(as_handle(handle_), buffer.data() + done, portion(buffer.size() - done),
                        &count, &position) &&
            ::GetLastError() != ERROR_HANDLE_EOF) {
            native::fail(path_, "gelesen");
        }
        // Nothing read means the end of the file, whether Windows reported success or
        // ERROR_HANDLE_EOF.
        if (count == 0) {
            break;
        }
        done += count;
    }
    return done;
}

void File::write(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        OVERLAPPED position = at(offset);
        DWORD count = 0;
        // A write that succeeds without taking a byte counts as a failure, or the loop would never
        // end.
        if (!::WriteFile(as_handle(handle_), bytes.data(), portion(bytes.size()), &count,
                         &position) ||
            count == 0) {
            native::fail(path_, "geschrieben");
        }
        bytes.remove_prefix(count);
        offset += count;
    }
}

void File::truncate(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    // This sets the size directly, without moving a file position; a larger size extends the file.
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(as_handle(handle_), FileEndOfFileInfo, &end, sizeof end)) {
        native::fail(path_, "geschrieben");
    }
}

void File::flush() {
    // A file that is open for reading only has nothing to flush, and Windows says so by denying.
    if (!::FlushFileBuffers(as_handle(handle_)) && ::GetLastError() != ERROR_ACCESS_DENIED) {
        native::fail(path_, "geschrieben");
    }
}

// Tells whether the path still leads to the opened file, which may have been renamed or replaced
// since.
bool File::still_named() const {
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!::GetFileInformationByHandle(as_handle(handle_), &opened)) {
        native::fail(path_, "gelesen");
    }
    // Asking for no access at all conflicts with no opening, however exclusive.
    HANDLE named = ::CreateFileW(wide(path_).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION found{};
    // A file index is unique only within its volume, so the serial number is compared too. Both
    // handles are open meanwhile, so the index cannot pass to another file.
    const bool same = ::GetFileInformationByHandle(named, &found) &&
                      found.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
                      found.nFileIndexHigh == opened.nFileIndexHigh &&
                      found.nFileIndexLow == opened.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

bool File::close_and_remove() {
    // Windows removes no file that somebody has open without leave to delete it, and we give no
    // such leave, this opening included. So it is closed first: whoever opens the file in between
    // keeps it from going, and so nobody ever holds one that has gone.
    close();
    // close leaves the old value here, and closing it a second time could hit a handle that
    // Windows has since given to something else.
    handle_ = closed;
    // The object stays closed even when the file could not be removed.
    return remove_file(path_);
}

bool File::try_lock(ByteRange range, LockKind kind) const {
    OVERLAPPED position = at(range.offset);
    const DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(as_handle(handle_), flags, 0, low(range.length), high(range.length),
                     &position)) {
        return true;
    }
    // Only a conflict with another lock gives false; any other cause is an error and throws.
    if (::GetLastError() != ERROR_LOCK_VIOLATION) {
        native::fail(path_, "gesperrt");
    }
    return false;
}

void File::unlock(ByteRange range) const noexcept {
    // Windows releases a lock only for exactly the range that was locked, not for a part of it.
    OVERLAPPED position = at(range.offset);
    ::UnlockFileEx(as_handle(handle_), 0, low(range.length), high(range.length), &position);
}

// Windows enforces exclusive locks: reading a locked range through another handle fails, even if
// the reader never asks for locks.
bool locks_block_reading() { return true; }

}  // namespace zodovez::platform
