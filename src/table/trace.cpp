#include "table/trace.h"

#include <fmt/format.h>
#include <chrono>

#include "base/decimal.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace zodovez::storage {
namespace {

/// Far behind the content, so that a lock there keeps nobody from reading it.
constexpr platform::ByteRange waiting_byte{0x7FFFFFF0, 1};
constexpr std::uint64_t turn_byte = 0x7FFFFFF1;
constexpr std::size_t count_digits = 10;

}  // namespace

Trace::Trace(const Path& file) : path_(working_file(file, ".TRC")) {}

bool Trace::exists() const { return platform::file_exists(path_); }

void Trace::mark_moving() {
    write(State::moving);
    file().flush();
    platform::flush_folder(path_.parent());
}

void Trace::withdraw() {
    waiting_.reset();
    file_.reset();
    // Removed before it is closed: an opener in between would otherwise hold a file that is no
    // longer on the disk, and arm it in vain.
    auto alone = File::try_open(path_, Access::exclusive);
    if (alone && state_of(*alone) == State::at_rest) {
        alone->close_and_remove();
        named_on_disk_ = false;
    }
}

void Trace::arm(RecordNumber flushed_records) {
    // While this writer waits, nobody takes the word back.
    if (armed_) {
        return;
    }
    File& trace = file();
    // A mark of a writer that died says more, and stays.
    if (state_of(trace) == State::at_rest) {
        trace.write(0, fmt::format("{}{:0{}}", static_cast<char>(State::unflushed), flushed_records,
                                   count_digits));
        trace.flush();
        if (!named_on_disk_) {
            platform::flush_folder(path_.parent());
            named_on_disk_ = true;
        }
    }
    if (!waiting_) {
        // An opener looks for this lock only for a moment.
        waiting_ =
            ByteLock::take(trace, waiting_byte, LockKind::shared, std::chrono::milliseconds(500));
    }
    armed_ = true;
}

void Trace::disarm() {
    waiting_.reset();
    armed_ = false;
    // Others who still wait have written after the flushes, or will, so the word stays for them.
    if (file_ && state_of(*file_) == State::unflushed &&
        file_->try_lock(waiting_byte, LockKind::exclusive)) {
        // An empty file is at rest too, and getting there needs no room on a full disk.
        file_->truncate(0);
        file_->unlock(waiting_byte);
    }
}

ByteLock Trace::turn() {
    while (true) {
        {
            ByteLock turn = wait_for_lock(file(), turn_byte, LockKind::exclusive);
            // The last writer to close the table may have removed the file since we opened it,
            // and another made a new one in its place.
            if (file_->still_named()) {
                return turn;
            }
        }
        waiting_.reset();
        file_.reset();
        named_on_disk_ = false;
    }
}

std::optional<RecordNumber> Trace::left_unflushed() {
    File& trace = file();
    // A writer that died within a write had made the file say so before.
    const State state = state_of(trace);
    if ((state != State::unflushed && state != State::writing) ||
        !trace.try_lock(waiting_byte, LockKind::exclusive)) {
        return std::nullopt;
    }
    trace.unlock(waiting_byte);
    const std::string count = read_bytes(trace, 1, count_digits);
    // A count that is not whole says nothing, and then no record is sure.
    return static_cast<RecordNumber>(parse_digits(count).value_or(0));
}

Trace::State Trace::state_of(const File& file) {
    char byte = 0;
    file.read(0, {&byte, 1});
    const auto state = static_cast<State>(byte);
    return state == State::writing || state == State::moving || state == State::unflushed
               ? state
               : State::at_rest;
}

File& Trace::file() {
    // The last writer to close the table has the file to itself for a moment, to see whether it
    // may remove it.
    for (int attempt = 0; !file_; ++attempt) {
        try {
            file_ = File::open(path_, Access::shared, platform::Creation::if_missing);
        } catch (const Error& error) {
            if (error.number() != ErrorNumber::access_denied || attempt == 100) {
                throw;
            }
            platform::SystemClock().sleep(std::chrono::milliseconds(10));
        }
    }
    return *file_;
}

void Trace::write(State state) { file().write(0, std::string(1, static_cast<char>(state))); }

}  // namespace zodovez::storage
