#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/path.h"

namespace zodovez::platform {

enum class Access {
    read_only,  ///< others may read and write meanwhile
    shared,     ///< reading and writing; others may too
    exclusive,  ///< reading and writing; refused while anybody else has the file open
};

enum class Creation {
    must_exist,
    if_missing,
    anew,  ///< an existing file is emptied, once it has been opened as asked
};

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 1;
};

enum class LockKind { shared, exclusive };

/// An open file with unbuffered, positioned reads and writes. Failures throw an `Error` that
/// names the file; a full disk is `disk_full`.
class File {
public:
    /// Throws `file_missing` or, when the file is in use or protected, `access_denied`.
    static File open(const Path& path, Access access, Creation creation = Creation::must_exist);
    /// Gives nothing in those two cases.
    static std::optional<File> try_open(const Path& path, Access access,
                                        Creation creation = Creation::must_exist);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    const Path& path() const { return path_; }
    std::uint64_t size() const;
    /// Fills `buffer` and gives the number of bytes read, which is less only at the file's end.
    std::size_t read(std::uint64_t offset, std::span<char> buffer) const;
    /// Everything from `offset` to the end.
    std::string read_rest(std::uint64_t offset = 0) const;
    void write(std::uint64_t offset, std::string_view bytes);
    void truncate(std::uint64_t size);
    /// Returns when all that was written is on the disk.
    void flush();
    /// Whether `path()` still names this file, which somebody may have removed or replaced since
    /// it was opened.
    bool still_named() const;
    /// Closes an exclusive opening and removes its file, so that nobody opens the file in between
    /// and goes on using one that is no longer on the disk. True when the file is gone.
    bool close_and_remove();

    /// Locks bytes against every other opening of the file, also within this process. Ranges that
    /// one `File` holds must not overlap, and each is unlocked exactly as it was locked.
    bool try_lock(ByteRange range, LockKind kind) const;
    /// Keeps trying for `patience`.
    bool lock(ByteRange range, LockKind kind, std::chrono::milliseconds patience) const;
    void unlock(ByteRange range) const noexcept;

private:
    static constexpr std::intptr_t closed = -1;
    enum class Refusal { missing, denied };

    File(std::intptr_t handle, Path path);
    static std::optional<File> open_or_refuse(const Path& path, Access access, Creation creation,
                                              Refusal& refusal);
    void close() noexcept;

    std::intptr_t handle_;
    Path path_;
};

/// Holds locked bytes of a file, which must outlive it and stay where it is.
class ByteLock {
public:
    /// Nothing when the bytes stay locked by somebody else for longer than `patience`.
    static std::optional<ByteLock> take(const File& file, ByteRange range, LockKind kind,
                                        std::chrono::milliseconds patience = {});
    ByteLock(ByteLock&& other) noexcept;
    ByteLock& operator=(ByteLock&& other) noexcept;
    ~ByteLock();

private:
    ByteLock(const File& file, ByteRange range) : file_(&file), range_(range) {}

    const File* file_;
    ByteRange range_;
};

/// True where a byte lock also keeps others from reading those bytes, as on Windows.
bool locks_block_reading();

}  // namespace zodovez::platform
