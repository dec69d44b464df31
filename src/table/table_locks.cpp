/*
 * Takes byte locks that stand for records, the header or the whole table. Those on records and on
 * the whole table are remembered through weak pointers, so a lock ends when its last `Hold` goes;
 * `header` and `new_records` hand their bytes to the caller and remember nothing. Record, header
 * and append locks go through `take`, which leaves the file alone when `needless` finds them
 * covered already.
 */
#include "table/table_locks.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace zodovez::storage {
namespace {

using namespace std::chrono_literals;
using platform::ByteRange;

// A table with a structural index counts its locks down from one byte, and a table without up from
// another. Not all programs agree on the latter, so there we take both.
constexpr std::uint64_t indexed_header = 0x7FFFFFFE;
constexpr std::uint64_t plain_header = 0x40000000;
// Ends at 0x7FFFFFFE, the header's byte, and so covers it and the bytes of records 1 to 134217727.
constexpr ByteRange indexed_table{0x77FFFFFF, 0x08000000};
// Ends at the same byte, so one range spans both ways of counting.
constexpr ByteRange plain_table{0x40000000, 0x3FFFFFFF};

constexpr auto moment = 100ms;
constexpr int moments_for_header = 300;

}  // namespace

TableLocks::Hold TableLocks::record(RecordNumber position) {
    if (Hold whole = whole_table_.lock()) {
        return whole;
    }
    forget_released();
    const auto held = std::ranges::find(records_, position, &HeldRecord::position);
    if (held != records_.end()) {
        // Expired entries were dropped above; one left in would give null here and look like a
        // refusal.
        return held->hold.lock();
    }
    auto bytes = new_records(position, 1);
    if (!bytes) {
        return nullptr;
    }
    Hold hold = std::make_shared<Bytes>(std::move(*bytes));
    records_.push_back({position, hold});
    return hold;
}

TableLocks::Hold TableLocks::whole_table() {
    if (Hold whole = whole_table_.lock()) {
        return whole;
    }
    forget_released();
    if (!records_.empty()) {
        throw file_error(ErrorNumber::bad_argument, data_->path(),
                         "Vor der Dateisperre sind die eigenen Satzsperren freizugeben.");
    }
    auto bytes = std::make_shared<Bytes>();
    if (!needless()) {
        bytes->indexed = ByteLock::take(data_->file(), indexed() ? indexed_table : plain_table,
                                        LockKind::exclusive, moment);
        if (!bytes->indexed) {
            return nullptr;
        }
    }
    // From here on `needless` is true, so appends do not run into this lock. Record holds taken
    // meanwhile are copies of it and prolong it.
    whole_table_ = bytes;
    return bytes;
}

std::optional<TableLocks::Bytes> TableLocks::header() const {
    // Up to 300 tries of 100 ms, about 30 seconds while one byte stays taken.
    for (int waited = 0; waited < moments_for_header; ++waited) {
        if (auto bytes = take({plain_header}, {indexed_header}, moment)) {
            return bytes;
        }
        // No record has this byte, so only a lock on the whole table covers it.
        if (!ByteLock::take(data_->file(), {indexed_table.offset}, LockKind::shared)) {
            break;
        }
    }
    return std::nullopt;
}

std::optional<TableLocks::Bytes> TableLocks::new_records(RecordNumber first,
                                                         std::size_t count) const {
    const auto last = static_cast<RecordNumber>(first + count - 1);
    const std::uint64_t start = data_->offset_of(first);
    // Needs a `count` of at least 1. Records 11 to 13 of 19 bytes each lock 2 * 19 + 1 = 39 plain
    // bytes, or the 3 bytes from 0x7FFFFFF1 in the indexed way.
    return take({plain_header + start, data_->offset_of(last) - start + 1},
                {indexed_header - last, count}, moment);
}

bool TableLocks::needless() const {
    return data_->access() == Access::exclusive || !whole_table_.expired();
}

bool TableLocks::indexed() const {
    return (data_->header().flags & TableHeader::structural_index_flag) != 0;
}

std::optional<TableLocks::Bytes> TableLocks::take(ByteRange plain, ByteRange indexed_range,
                                                  std::chrono::milliseconds patience) const {
    Bytes bytes;
    if (needless()) {
        return bytes;
    }
    if (!indexed()) {
        bytes.plain = ByteLock::take(data_->file(), plain, LockKind::exclusive, patience);
        if (!bytes.plain) {
            return std::nullopt;
        }
    }
    bytes.indexed = ByteLock::take(data_->file(), indexed_range, LockKind::exclusive, patience);
    if (!bytes.indexed) {
        // Leaving here also releases the plain lock, so no half of a pair stays behind.
        return std::nullopt;
    }
    return bytes;
}

void TableLocks::forget_released() {
    std::erase_if(records_, [](const HeldRecord& held) { return held.hold.expired(); });
}

}  // namespace zodovez::storage
