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
    bool marked();
    void mark() { write(true); }
    /// For work that puts a part of its changes on the disk before the rest is written.
    void mark_durably();
    void clear() { write(false); }
    /// Closes the file, and removes it unless it is marked or other writers have it open.
    void withdraw();

private:
    File& file();
    void write(bool marked);

    Path path_;
    std::optional<File> file_;
};

}  // namespace zodovez::storage
