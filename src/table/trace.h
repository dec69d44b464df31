#pragma once

#include <optional>

#include "table/file_access.h"
#include "table/record.h"

namespace zodovez::storage {

/// A small file beside an index that says "a record and its keys are being written".
///
/// It is marked and cleared under the index's exclusive lock. So whoever holds that lock and finds
/// the mark knows that its writer died or failed. All calls need the lock, or an exclusive table.
/// A table without a structural index has one beside itself, which is only armed and disarmed,
/// and whose lock is its `turn`.
///
/// A power cut keeps only what was flushed, and of the rest any part. So before the first write
/// since the last flush, the file is made to say, on the disk, that writes are waiting for a flush,
/// with the count of records that were flushed; and it says so until a flush after which nobody
/// waits any more. Each writer that waits holds a byte lock on it, which the system drops when its
/// process ends. The next opener who finds that state and no such lock knows that the tags and the
/// records behind that count may not agree.
class Trace {
public:
    /// The trace of the index, or of the table, at `file`.
    explicit Trace(const Path& file);

    /// Whether there is a file at all. This alone needs no lock.
    bool exists() const;
    bool in_use() const { return file_.has_value(); }
    /// Creates the file.
    bool marked() { return is_marked(state_of(file())); }
    void mark() { write(State::writing); }
    /// For work that renumbers the records, and puts them on the disk before their tags.
    void mark_moving();
    bool marked_moving() { return state_of(file()) == State::moving; }
    /// Ends a write. Until the next `disarm`, the file keeps saying that writes wait for a flush.
    void clear() { write(armed_ ? State::unflushed : State::at_rest); }
    /// Closes the file, and removes it unless it is marked or other writers have it open.
    void withdraw();

    /// Before a write: puts on the disk that writes wait for a flush, unless it says so already,
    /// and that the first `flushed_records` are on the disk.
    void arm(RecordNumber flushed_records);
    /// After all files of the table were flushed.
    void disarm();
    bool armed() const { return armed_; }
    /// For a trace that no index's lock guards: held around `arm`, `disarm` and `left_unflushed`.
    /// Everybody holds it only for a moment, and it keeps nobody from reading the file.
    ByteLock turn();
    /// Whether a writer left writes unflushed and is gone, as after a power cut or within a write,
    /// and then how many records were flushed. For an opener that has written nothing yet.
    std::optional<RecordNumber> left_unflushed();

private:
    enum class State : char { at_rest = '0', writing = '1', moving = '2', unflushed = '3' };

    static bool is_marked(State state) { return state == State::writing || state == State::moving; }
    static State state_of(const File& file);
    File& file();
    void write(State state);

    Path path_;
    std::optional<File> file_;
    /// Held while this writer has writes that wait for a flush.
    std::optional<ByteLock> waiting_;
    bool armed_ = false;
    bool named_on_disk_ = false;
};

}  // namespace zodovez::storage
