/*
 * Sorts index entries by key and then by record number within a bounded amount of memory. `add`
 * packs entries into items of one fixed size, and whenever the memory is full `spill` sorts them
 * and writes them to a scratch file as one run. `drain`, called after the last `add`, visits the
 * items straight from memory if nothing was spilled, and otherwise spills the rest and merges the
 * runs.
 */
#include "table/entry_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

#include "platform/file_system.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t items_per_transfer = 512;

/// Reads one sorted run of the scratch file piece by piece.
class RunReader {
public:
    RunReader(const File& file, std::uint64_t begin, std::uint64_t end, std::size_t item_size)
        : file_(&file), next_(begin), end_(end), item_size_(item_size) {
        refill();
    }

    bool at_end() const { return piece_.empty(); }
    std::string_view item() const { return std::string_view(piece_).substr(at_, item_size_); }

    void next() {
        at_ += item_size_;
        if (at_ == piece_.size()) {
            refill();
        }
    }

private:
    // At the end of the run the length is 0, which leaves the piece empty, and that is what
    // `at_end` tests.
    void refill() {
        const auto length = std::min<std::uint64_t>(items_per_transfer * item_size_, end_ - next_);
        piece_ = read_bytes(*file_, next_, length);
        if (piece_.size() < length) {
            throw file_error(ErrorNumber::read_failed, file_->path(), "Die Datei endet vorzeitig.");
        }
        next_ += length;
        at_ = 0;
    }

    const File* file_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::size_t item_size_;
    std::string piece_;
    std::size_t at_ = 0;
};

}  // namespace

// Two pointers per item are set aside because `sorted` orders pointers, not items. With 10 key
// bytes, 4-byte record numbers and 8-byte pointers, 3000 bytes of memory give 3000 / 30 = 100
// items.
EntrySorter::EntrySorter(std::size_t key_length, Path scratch, std::size_t memory)
    : item_size_(key_length + sizeof(RecordNumber)),
      items_per_run_(memory / (item_size_ + 2 * sizeof(const char*))),
      scratch_path_(std::move(scratch)) {
    items_.reserve(items_per_run_ * item_size_);
}

EntrySorter::~EntrySorter() {
    if (scratch_) {
        // Closed first, since some platforms do not remove an open file.
        scratch_.reset();
        platform::remove_file(scratch_path_);
    }
}

// Each key must have exactly the length given to the constructor: items are found by multiples of
// the item size, and the test for a full run is an equality.
void EntrySorter::add(Entry entry) {
    if (items_.size() == items_per_run_ * item_size_) {
        spill();
    }
    items_ += entry.key;
    // Big-endian, so that comparing bytes puts record 1 before record 256.
    items_ += big_endian_bytes(sizeof(RecordNumber), entry.record);
}

void EntrySorter::drain(const std::function<void(Entry)>& visit) {
    if (scratch_) {
        // A spill from `add` is followed by a new item, so this last run is not empty.
        spill();
        merge(visit);
        return;
    }
    for (const char* item : sorted()) {
        visit(entry_at(item));
    }
}

std::vector<const char*> EntrySorter::sorted() const {
    std::vector<const char*> order;
    order.reserve(items_.size() / item_size_);
    for (std::size_t at = 0; at < items_.size(); at += item_size_) {
        order.push_back(&items_[at]);
    }
    std::ranges::sort(order, [size = item_size_](const char* a, const char* b) {
        return std::memcmp(a, b, size) < 0;
    });
    return order;
}

Entry EntrySorter::entry_at(const char* item) const {
    const std::size_t key_length = item_size_ - sizeof(RecordNumber);
    return {{item, key_length}, big_endian<RecordNumber>({item, item_size_}, key_length)};
}

void EntrySorter::spill() {
    if (!scratch_) {
        scratch_ = File::open(scratch_path_, Access::exclusive, platform::Creation::anew);
    }
    std::uint64_t end = run_ends_.empty() ? 0 : run_ends_.back();
    std::string piece;
    const std::vector<const char*> order = sorted();
    for (const char* item : order) {
        piece.append(item, item_size_);
        // The last item flushes the remainder: 1300 items are written as 512, 512 and 276.
        if (piece.size() == items_per_transfer * item_size_ || item == order.back()) {
            scratch_->write(std::exchange(end, end + piece.size()), piece);
            piece.clear();
        }
    }
    run_ends_.push_back(end);
    items_.clear();
}

void EntrySorter::merge(const std::function<void(Entry)>& visit) const {
    std::vector<RunReader> runs;
    std::uint64_t begin = 0;
    for (const std::uint64_t end : run_ends_) {
        runs.emplace_back(*scratch_, std::exchange(begin, end), end, item_size_);
    }
    // `string_view` compares bytes as unsigned, just as `memcmp` does in `sorted`. The reversed
    // sense puts the smallest item on top.
    const auto later = [](const RunReader* a, const RunReader* b) { return a->item() > b->item(); };
    std::priority_queue<RunReader*, std::vector<RunReader*>, decltype(later)> waiting(later);
    // Pointers are taken only now, since growing the vector would have moved the readers.
    for (RunReader& run : runs) {
        waiting.push(&run);
    }
    while (!waiting.empty()) {
        RunReader* run = waiting.top();
        // The reader must leave the queue before it advances, as its item decides its place there.
        waiting.pop();
        visit(entry_at(run->item().data()));
        run->next();
        if (!run->at_end()) {
            waiting.push(run);
        }
    }
}

}  // namespace zodovez::storage
