#pragma once

#include <optional>

#include "table/file_access.h"

namespace zodovez::storage {

/// A file of one byte beside an index that says "a record and its keys are being written".
///
/// It is marked and cleared under the index's exclusive lock. So whoever holds that lock and finds
/// the mark knows that its writer died or failed. All calls need the lock, or an exclusive table.
class Trace {
public:
    explicit Trace(const Path& index);

    /// Whether there is a file at all. This alone needs no lock.
    bool exists() const;
    bool in_use() const { return file_.has_value(); }
    /// Creates the file.
    bool marked() { return state_of(file()) != State::at_rest; }
    void mark() { write(State::writing); }
    /// For work that renumbers the records, and puts them on the disk before their tags.
    void mark_moving();
    bool marked_moving() { return state_of(file()) == State::moving; }
    void clear() { write(State::at_rest); }
    /// Closes the file, and removes it unless it is marked or other writers have it open.
    void withdraw();

private:
    enum class State : char { at_rest = '0', writing = '1', moving = '2' };

    static State state_of(const File& file);
    File& file();
    void write(State state);

    Path path_;
    std::optional<File> file_;
};

}  // namespace zodovez::storage
