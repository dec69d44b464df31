#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/memo_file.h"
#include "table/table_header.h"

namespace zodovez::storage {

/// The records of a table: its DBF file and its memo file. The callers hold the record and header
/// locks, and keep the indexes.
class DataFile {
public:
    /// Throws `memo_damaged` when the memo file is missing, and `access_denied` when it is in use.
    DataFile(File file, Access access);

    const Path& path() const { return path_; }
    Access access() const { return access_; }
    const TableHeader& header() const { return header_; }
    const Structure& structure() const { return header_.structure; }
    const File& file() const;
    std::uint64_t offset_of(RecordNumber position) const;
    /// Rises whenever a stored record is changed through this object.
    std::uint64_t changes() const { return changes_; }

    /// The records that both the header and the file's size cover, now.
    RecordNumber count() const;
    /// Throws `table_damaged` when the file lacks records that its header counts.
    void require_whole() const;
    /// The count when it was last looked at.
    RecordNumber known_count() const { return known_count_; }
    /// Asks the file only for a position beyond the records that are known.
    bool has(RecordNumber position) const;
    /// Throws `bad_argument` when there is no such record.
    void require_record(RecordNumber position) const;

    Record read(RecordNumber position) const;
    /// Spares `read` the memory of a new record; `record` is of this structure.
    void read_into(Record& record, RecordNumber position) const;
    /// The bytes of `count` records that exist, in the memory of a `spent` run if there is one.
    std::string read_run(RecordNumber first, std::size_t count, std::string spent = {}) const;
    /// Makes `record`, which is of this structure, the one that has these bytes.
    void load(Record& record, RecordNumber position, std::string_view bytes) const;
    /// The same, taking the bytes over.
    void load(Record& record, RecordNumber position, std::string&& bytes) const;
    /// `load` for bytes that `read_run` gave.
    void load_from_run(Record& record, RecordNumber position, std::string_view bytes) const;
    /// Visits all records, deleted ones too.
    void for_each(const std::function<void(const Record&)>& visit) const;

    /// `record` laid out as this table's are. Throws `bad_argument` for another structure.
    Record adapted(const Record& record) const;
    static void set_deleted(Record& record, bool deleted);

    class Staging;

    /// Readies the first of `records` for `store`, as many as make a handy amount and at least
    /// one. Changes nothing.
    Staging stage(std::span<const Record> records) const;
    /// Readies the memos in which `record` differs from `stored`. Changes nothing.
    Staging stage_change(const Record& stored, const Record& record) const;
    /// `source` with the `bytes` that staging gave it before its memos were stored, for the keys.
    Record staged_record(const Record& source, std::string_view bytes) const;
    /// Stores the memos and gives the records' bytes, ready for `append` or `write`.
    std::string store(Staging staging);

    /// The count to append behind. Throws `table_damaged` when the file is shorter than that.
    RecordNumber count_for_append();
    /// Staged records with the next values of the fields that count themselves up, and what the
    /// header holds once they are taken.
    struct Counted {
        std::string staged;
        std::vector<std::pair<std::uint64_t, std::string>> header_bytes{};
    };
    /// Changes nothing: `take_counted` does.
    Counted with_counted_fields(std::string staged) const;
    void take_counted(const Counted& counted);
    void append(RecordNumber count, std::string staged);
    void write(RecordNumber position, std::string_view staged);

    /// Cuts off what an interrupted append left behind the last record.
    void drop_surplus();
    /// After a power cut: cuts the records off from the first one behind the `flushed` ones that
    /// is not whole, because the disk lost some of its bytes or of its memos. Nothing was promised
    /// of these records.
    void drop_unwritten(RecordNumber flushed);
    void flush_memos();
    void flush();

    // These need the table open exclusively.

    void set_structural_index_flag();
    /// Drops the deleted records and the memos that nothing points to. An interruption leaves a
    /// whole table, with or without them.
    void pack();
    void clear();

private:
    using MemoStore = std::function<std::uint32_t(const MemoBlocks&)>;

    File& writable_file();
    /// Whether the bytes are a record as we write it, with the memos that it points to lying
    /// before `memo_end`.
    bool is_whole(std::string_view bytes, std::uint64_t memo_end) const;
    void bind(Record& record, RecordNumber position, bool read_ahead) const;
    RecordNumber header_count() const;
    bool holds_same_memo(const Record& stored, const Record& record, const Field& field) const;
    /// Replaces the DBF by one without deleted records. With a `store`, their memos move there.
    void rewrite(const MemoStore& store);
    /// Makes the records that were read so far lose their memos, which are about to move.
    void disown_records();

    Path path_;
    Access access_;
    /// Empty only when the table could not be had back after a pack.
    std::optional<File> file_;
    TableHeader header_;
    std::vector<const Field*> memo_fields_;
    std::shared_ptr<MemoFile> memos_;
    mutable RecordNumber known_count_ = 0;
    /// The room of the records that were appended last, which the next staging takes over.
    mutable std::string spare_;
    std::uint64_t changes_ = 0;
    bool has_surplus_ = false;
};

/// The memo file and the structural index that would belong to the table.
Path memo_path(const Path& table);
Path index_path(const Path& table);

}  // namespace zodovez::storage
