#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "platform/file.h"
#include "table/record.h"

namespace zodovez {

namespace storage {
class OpenTable;
class Walk;
}  // namespace storage

using platform::Access;

/// One order of a table: a tag of its structural index, or a stand-alone index.
struct Tag {
    std::string name;
    std::string key;       ///< the key expression
    std::string filter{};  ///< the FOR expression, or empty
    bool descending = false;
    bool unique = false;
};

enum class Deleted { hidden, shown };

/// A walk over records, for a range-based `for` or step by step. Its table must stay open, and may
/// be written to meanwhile, by anybody. A walk reads ahead, so what it shows of other programs'
/// changes can be a moment old; `Table::lock` gives a record as it is now.
class Cursor {
public:
    class Iterator {
    public:
        explicit Iterator(Cursor& cursor) : cursor_(&cursor) {}
        const Record& operator*() const { return cursor_->record(); }
        void operator++() { cursor_->next(); }
        bool operator==(std::default_sentinel_t /*end*/) const { return cursor_->at_end(); }

    private:
        Cursor* cursor_;
    };

    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(Cursor&& other) noexcept;
    ~Cursor();

    bool at_end() const;
    /// Valid until the next step.
    const Record& record() const;
    void next();

    Iterator begin() { return Iterator(*this); }
    static std::default_sentinel_t end() { return {}; }

private:
    friend class Table;
    explicit Cursor(std::unique_ptr<storage::Walk> walk);

    std::unique_ptr<storage::Walk> walk_;
};

/// A locked record, read after the lock was taken. Must not outlive its table.
class RecordLock {
public:
    RecordLock(RecordLock&& other) noexcept = default;
    RecordLock& operator=(RecordLock&& other) noexcept = default;

    Record& record() { return record_; }
    /// Stores the changes made to `record()`, with its memos and in every tag.
    void write();

private:
    friend class Table;
    RecordLock(storage::OpenTable& table, std::shared_ptr<const void> hold, RecordNumber position);
    void write(bool deleted);
    /// `record()` as it is to be stored, in the table's layout and with its deletion mark.
    void prepare(bool deleted);
    /// After the write: `stored` holds what the file does.
    void written();
    /// Reads `stored_` again if the record may have been written through the same table.
    void refresh();

    storage::OpenTable* table_;
    std::shared_ptr<const void> hold_;
    Record stored_;
    Record record_;
    /// The table's count of changes when `stored_` was read.
    std::uint64_t read_at_;
};

/// Keeps all others from changing or appending records. Must not outlive its table.
class TableLock {
public:
    TableLock(TableLock&& other) noexcept = default;

private:
    friend class Table;
    explicit TableLock(std::shared_ptr<const void> hold) : hold_(std::move(hold)) {}

    std::shared_ptr<const void> hold_;
};

/// An open dBASE table with its memo file and structural index, shared with other programs.
///
/// Every write keeps every tag right, or is refused with `index_not_computable` before a byte is
/// changed. A refused record or table lock is tried again for a moment. Damaged files throw an
/// `Error` that names the file and the fault: `table_damaged`, `memo_damaged` (also for a missing
/// memo file) or `index_damaged`. Nothing is sure to be on the disk before `flush`.
///
/// Opening for writing mends the tags that a writer left unfinished. While others keep the table
/// open that cannot be done, and every write is refused with `index_damaged`.
class Table {
public:
    /// Throws `file_missing` or, when the table is in use, `access_denied`.
    static Table open(const Path& path, Access access);
    /// Gives nothing in those two cases.
    static std::optional<Table> try_open(const Path& path, Access access);
    /// An empty table without index, open exclusively, in place of any that was there. Throws
    /// `access_denied` when that one is in use. Nobody ever finds the table half made.
    static Table create(const Path& path, const Structure& structure);
    /// Opens the table, creating it first when it is missing. Safe against other programs doing
    /// the same at the same time. Nothing when the table is in use.
    static std::optional<Table> open_or_create(const Path& path, const Structure& structure,
                                               Access access);

    Table(Table&& other) noexcept;
    Table& operator=(Table&& other) noexcept;
    ~Table();

    const Path& path() const;
    const Structure& structure() const;
    const Field& field(std::string_view name) const { return structure().field(name); }
    /// The number of records at this moment, deleted ones included.
    RecordNumber record_count() const;
    Record blank_record() const { return Record(structure()); }

    /// The tags of the structural index in order of creation, then the stand-alone index in use.
    std::span<const Tag> tags() const;
    /// Null when there is no tag of that name, in any letter case.
    const Tag* find_tag(std::string_view name) const;

    /// Also gives a deleted record. Throws `bad_argument` when there is no such record.
    Record read(RecordNumber position) const;
    /// Walks in stored order, beginning at `first`. In a file that was cut short, the step behind
    /// the last whole record throws.
    Cursor records(Deleted deleted = Deleted::hidden, RecordNumber first = 1) const;
    /// Walks in the order of one of `tags()`.
    Cursor records(const Tag& tag, Deleted deleted = Deleted::hidden) const;
    /// Walks in tag order over the records whose key begins with the text `key`, or equals a `key`
    /// of another type. Deleted records are hidden.
    Cursor seek(const Tag& tag, const Value& key) const;
    /// The first record, not deleted, whose whole key is `key`; trailing blanks do not count.
    std::optional<Record> find(const Tag& tag, const Value& key) const;

    /// Appends a record of this table's structure, whole. Nothing when the table stays locked.
    std::optional<RecordNumber> append(const Record& record);
    /// Appends in order, in batches that hold the locks for about 50 ms at most. Gives how many
    /// were appended: fewer than all when the table stays locked.
    std::size_t append_all(std::span<const Record> records);

    /// Nothing when somebody else holds the record.
    std::optional<RecordLock> lock(RecordNumber position);
    /// Stores the changes made to the records of `locks`, which are distinct records of this
    /// table, as `RecordLock::write` does for each, but under one round of the index's lock, so
    /// that the tags' pages are written once for all. A write that is refused is refused for all
    /// before a byte of a record changes, and leaves each lock as it was. Hold the locks for a
    /// moment only, since others are refused these records meanwhile.
    void write_all(std::span<RecordLock> locks);
    /// Throws `bad_argument` while this object holds a record.
    std::optional<TableLock> lock_table();
    /// Locks the record, hands it to `change` as it is now, and writes it. These three give false
    /// when the lock is refused.
    bool update(RecordNumber position, const std::function<void(Record&)>& change);
    bool remove(RecordNumber position);
    bool recall(RecordNumber position);

    /// Returns when memos, records and tags are on the disk.
    void flush();
    /// For a table without a structural index that the program makes anew whenever it needs it:
    /// nothing of it need outlast a power cut, so its writes leave no trace and closing it does not
    /// flush it. After a power cut its header may count records that the disk lost.
    void treat_as_scratch();

    /// Puts a stand-alone index (NDX) over `key` to use and keeps it right from now on. One that is
    /// missing, damaged or out of step is built anew. The tag is named like the file.
    const Tag& use_index(const Path& index, std::string_view key);

    // These need the table open exclusively.

    /// Builds a tag of the structural index, in place of one of that name.
    void add_tag(const Tag& tag);
    /// Builds all indexes anew from the records.
    void reindex();
    /// Drops the deleted records for good. An interruption loses no other record.
    void pack();
    /// Drops all records.
    void clear();

    /// What is wrong with the indexes: broken rules of the trees, and entries that disagree with
    /// the records; and, by name, each tag that could not be held against the records because we
    /// cannot compute its keys. Empty when all is right.
    std::vector<std::string> check_indexes() const;

private:
    explicit Table(std::unique_ptr<storage::OpenTable> table);
    bool set_deleted(RecordNumber position, bool deleted);

    std::unique_ptr<storage::OpenTable> table_;
    std::size_t batch_size_ = 16;
};

/// Appends the records of `from` that are not deleted to `to`, by field name and with their memos.
/// Throws `locked` when `to` stays locked.
void copy_records(const Table& from, Table& to);

/// The files that belong to the table at `path` and exist: itself first, then memo file and index.
std::vector<Path> files_of_table(const Path& path);

}  // namespace zodovez
