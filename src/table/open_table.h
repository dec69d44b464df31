#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "table/data_file.h"
#include "table/indexes.h"
#include "table/table_locks.h"

namespace zodovez::storage {

/// What a `Table` consists of. It stays where it is when the table is moved, so that walks and
/// locks can point to it.
class OpenTable {
public:
    OpenTable(File file, Access access)
        : data(std::move(file), access), locks(data), indexes(data) {}
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;
    /// Flushes what waits for it, so that the next opener need not check the tags.
    ~OpenTable();

    /// Returns when memos, records and tags are on the disk.
    void flush();

    /// Throws `read_only` or `index_damaged` when the table takes no writes.
    void require_writable() const;
    void require_exclusive() const;

    struct Appended {
        RecordNumber first;
        std::size_t count;
    };
    /// Appends the first of `records`, at least one, under one round of locks. Nothing when these
    /// are refused.
    std::optional<Appended> append(std::span<const Record> records);
    /// Writes a locked record, and gives `stored` what it holds now. When the write fails,
    /// `stored` stays as it was.
    void update(Record& stored, const Record& changed);
    struct Update {
        Record* stored;
        const Record* changed;
    };
    /// `update` for several distinct locked records, whose tags are changed as one step.
    void update_all(std::span<const Update> updates);

    DataFile data;
    TableLocks locks;
    Indexes indexes;
    /// Set when the table's name is not on the disk yet.
    bool newly_created = false;

private:
    /// Writes the staged records of `updates`, those that neighbour each other in one call.
    void write_in_runs(std::span<const Update> updates, std::span<const std::string> staged);
};

}  // namespace zodovez::storage
