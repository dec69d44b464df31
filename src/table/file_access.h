#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/file.h"

// What the table, memo and index files have in common.

namespace zodovez::storage {

using platform::Access;
using platform::ByteLock;
using platform::File;
using platform::LockKind;

/// No other program can use a longer file.
inline constexpr std::uint64_t largest_file = 0x7FFFFFFF;

/// An error whose message names the file and then the fault.
Error file_error(ErrorNumber number, const Path& file, std::string_view fault,
                 std::source_location where = std::source_location::current());

/// Fewer than `length` bytes only at the file's end.
std::string read_bytes(const File& file, std::uint64_t offset, std::size_t length);
/// Throws `limit_exceeded` when the file may not grow to `size`.
void require_room(const File& file, std::uint64_t size);

/// Waits for a lock that everybody holds briefly. Throws `locked` when somebody does not.
ByteLock wait_for_lock(const File& file, std::uint64_t offset, LockKind kind);

/// The place of a working file of ours beside `file`, named like it with `suffix` behind.
Path working_file(const Path& file, std::string_view suffix);

/// A file that is written beside `target` and then takes its place, or is removed.
class Replacement {
public:
    explicit Replacement(Path target);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    const Path& path() const { return path_; }
    /// The new file must be closed. `old` holds the target, if there is one, and is closed as
    /// late as the system allows, so that nobody starts to use a file that is about to go.
    void take_place(std::optional<File> old = {});

private:
    Path target_;
    Path path_;
    bool in_place_ = false;
};

/// Opens exclusively a file that was just put in place, which others may be glancing at.
File reclaim(const Path& path);

}  // namespace zodovez::storage
