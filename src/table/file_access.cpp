/*
 * Reads and locks files through the platform layer and swaps a finished working file into its
 * target's place. A `Replacement` names a path beside the target, where its user writes and closes
 * the new file; `take_place` renames it over the target, and without that success the destructor
 * removes it. `reclaim` then opens the file in its new place.
 */
#include "table/file_access.h"

#include <chrono>
#include <utility>

#include "base/text.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace zodovez::storage {

using namespace std::chrono_literals;

Error file_error(ErrorNumber number, const Path& file, std::string_view fault,
                 std::source_location where) {
    return {number, concat("Datei '", file.text(), "': ", fault), where};
}

std::string read_bytes(const File& file, std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    bytes.resize(file.read(offset, bytes));
    return bytes;
}

void require_room(const File& file, std::uint64_t size) {
    if (size > largest_file) {
        throw file_error(ErrorNumber::limit_exceeded, file.path(),
                         "Die Datei würde größer als 2 GB."_1252);
    }
}

ByteLock wait_for_lock(const File& file, std::uint64_t offset, LockKind kind) {
    auto lock = ByteLock::take(file, {offset, 1}, kind, 30s);
    if (!lock) {
        throw file_error(ErrorNumber::locked, file.path(),
                         "Ein anderes Programm gibt seine Sperre nicht frei.");
    }
    return std::move(*lock);
}

Path working_file(const Path& file, std::string_view suffix) {
    return (file.parent() / concat(upper(file.name()), suffix)).exactly_spelled();
}

Replacement::Replacement(Path target)
    : target_(std::move(target)), path_(working_file(target_, ".NEW")) {}

Replacement::~Replacement() {
    if (!in_place_) {
        platform::remove_file(path_);
    }
}

void Replacement::take_place(std::optional<File> old) {
    try {
        platform::rename(path_, target_);
    } catch (const Error& error) {
        if (!old || error.number() == ErrorNumber::disk_full) {
            throw;
        }
        // The first try kept the old file open, to leave nobody a gap. Closing it may let the
        // rename through, but would not help against a full disk, which is why that error went on
        // above.
        old.reset();
        platform::rename(path_, target_);
    }
    in_place_ = true;
}

File reclaim(const Path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (auto file = File::try_open(path, Access::exclusive)) {
            return std::move(*file);
        }
        platform::SystemClock().sleep(20ms);
    }
    // After 100 tries with pauses of 20 ms, about two seconds, `open` makes the last one and gives
    // a file or an error, not an empty result.
    return File::open(path, Access::exclusive);
}

}  // namespace zodovez::storage
