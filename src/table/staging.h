#pragma once

#include <string>
#include <vector>

#include "table/data_file.h"

namespace zodovez::storage {

/// Records on their way into a table, with the memos that must be stored before them.
class DataFile::Staging {
public:
    explicit Staging(const DataFile& table, std::size_t expected_records = 1);

    /// Adds a record with the memo pointers that it has.
    void add(const Record& record);
    /// Lets the field of the last record point to a new copy of the memo that it has in `record`.
    void copy_memo(const Record& record, const Field& field);
    /// Lets it point where it does in `record`.
    void keep_memo(const Record& record, const Field& field);
    void add_with_memos(const Record& record);

    /// Whether it is time to store what there is.
    bool full() const;
    /// The records' bytes, in which the memos that are still to be stored have their old pointers.
    std::string_view bytes() const { return records_; }
    std::size_t count() const { return records_.size() / table_->structure().record_length(); }
    bool has_memos() const { return !pointers_.empty(); }
    /// Hands the memos to `store`, which gives their first block, and gives the records' bytes.
    std::string finish(const MemoStore& store) &&;

private:
    struct Pointer {
        std::size_t place;
        const Field* field;
        std::uint32_t block;
    };

    std::size_t place_of(const Field& field) const;

    const DataFile* table_;
    std::string records_;
    MemoBlocks blocks_;
    std::vector<Pointer> pointers_;
};

}  // namespace zodovez::storage
