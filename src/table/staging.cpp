/*
 * Gathers records as one run of bytes and their new memos as blocks, so that a table can store
 * each in one go. Copying a memo only notes where its pointer belongs; finish lets the store place
 * the blocks and then patches the pointers. The memo methods work on the record added last, so add
 * has to come first.
 */
#include "table/staging.h"

#include <algorithm>
#include <utility>

#include "table/field_bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t handy_amount = std::size_t{2} << 20;

}  // namespace

DataFile::Staging::Staging(const DataFile& table, std::size_t expected_records)
    : table_(&table),
      records_(std::exchange(table.spare_, {})),
      blocks_(table.memos_ ? table.memos_->block_size() : 1) {
    records_.clear();
    // One more, for the end mark that an append puts behind the records.
    records_.reserve(std::min(expected_records * table.structure().record_length(), handy_amount) +
                     1);
}

void DataFile::Staging::add(const Record& record) { records_ += record.bytes_; }

void DataFile::Staging::copy_memo(const Record& record, const Field& field) {
    const Memo* held = record.held_memo(field);
    const Memo read = held == nullptr ? record.memo(field) : Memo{};
    const Memo& memo = held == nullptr ? read : *held;
    if (memo.bytes.empty()) {
        // An empty memo takes up no block and gets the pointer 0 at once.
        records_.replace(place_of(field), field.width, encode_memo_pointer(field, 0));
    } else {
        pointers_.push_back({place_of(field), &field, blocks_.add(memo)});
    }
}

void DataFile::Staging::keep_memo(const Record& record, const Field& field) {
    records_.replace(place_of(field), field.width, record.raw(field));
}

void DataFile::Staging::add_with_memos(const Record& record) {
    add(record);
    for (const Field* field : table_->memo_fields_) {
        copy_memo(record, *field);
    }
}

bool DataFile::Staging::full() const {
    return records_.size() + blocks_.bytes().size() >= handy_amount;
}

std::string DataFile::Staging::finish(const MemoStore& store) && {
    // The noted block numbers count from the start of this batch: if the store answers 100, block
    // 3 becomes 103. Without memos the store is not called.
    const std::uint32_t first = pointers_.empty() ? 0 : store(blocks_);
    for (const auto& [place, field, block] : pointers_) {
        records_.replace(place, field->width, encode_memo_pointer(*field, first + block));
    }
    return std::move(records_);
}

std::size_t DataFile::Staging::place_of(const Field& field) const {
    return records_.size() - table_->structure().record_length() + field.offset;
}

}  // namespace zodovez::storage
