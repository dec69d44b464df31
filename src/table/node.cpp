/*
 * Keeps the entries of one index page in parallel arrays, with the keys end to end at the fixed
 * length of the shape. Inserting, erasing and replacing first lower the count of unchanged entries
 * at the front, then change the arrays, measure again what neighbouring keys share, and last lower
 * the count at the back, which depends on the new size. The packed key bytes are a running sum, so
 * asking for them needs no walk over the entries.
 */
#include "table/node.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zodovez::storage {
namespace {

/// The bytes of a key before the fill at its end, which is passed over eight bytes at a time:
/// text keys are mostly blanks behind their words.
std::size_t used_length(std::string_view key, char fill) {
    // The fill repeated in all eight bytes. For a key of 20 bytes with "Meier" and 15 blanks,
    // `end` goes from 20 to 12, the next word holds the r, and the byte loop goes on from 12 to 5.
    const std::uint64_t fills = 0x0101010101010101 * static_cast<unsigned char>(fill);
    std::size_t end = key.size();
    for (std::uint64_t word = 0; end >= 8; end -= 8) {
        std::memcpy(&word, key.data() + end - 8, 8);
        if (word != fills) {
            break;
        }
    }
    while (end > 0 && key[end - 1] == fill) {
        --end;
    }
    return end;
}

}  // namespace

std::size_t Node::memory() const {
    // Capacity counts, not size, as spare room takes memory too.
    return sizeof(Node) + keys_.capacity() + slots_.capacity() * sizeof(Slot) +
           children_.capacity() * sizeof(Page);
}

void Node::prefetch() const {
    constexpr std::size_t line = 64;
    // The first kilobyte holds the keys that a search compares in most nodes.
    const std::size_t key_bytes = std::min<std::size_t>(keys_.size(), 1024);
    for (std::size_t offset = 0; offset < key_bytes; offset += line) {
        __builtin_prefetch(keys_.data() + offset);
    }
    const auto* slots = reinterpret_cast<const char*>(slots_.data());
    for (std::size_t offset = 0; offset < slots_.size() * sizeof(Slot); offset += line) {
        __builtin_prefetch(slots + offset);
    }
}

void Node::reserve(std::size_t entries) {
    keys_.reserve(entries * shape_.length);
    slots_.reserve(entries);
    if (!leaf) {
        children_.reserve(entries);
    }
}

void Node::insert(std::size_t i, Entry entry, Page child) {
    unchanged_ = std::min(unchanged_, i);
    if (slots_.size() == slots_.capacity()) {
        // A node fills its page by a few entries at a time, and doubling its room would have
        // the cache hold far fewer nodes.
        reserve(size() + std::max<std::size_t>(4, size() / 8));
    }
    const std::size_t used = used_length(entry.key, shape_.fill);
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(i * shape_.length), entry.key.begin(),
                 entry.key.end());
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(i),
                  {entry.record, 0, static_cast<std::uint8_t>(shape_.length - used)});
    if (!leaf) {
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(i), child);
    }
    packed_key_bytes_ += used;
    largest_record_ = std::max(largest_record_, entry.record);
    // The sum took in the new key as sharing nothing, which this corrects. The entry behind it now
    // follows another key, so it is measured again as well.
    measure_shared(i);
    measure_shared(i + 1);
    changed_up_to(i + 1);
}

void Node::erase(std::size_t i) {
    unchanged_ = std::min(unchanged_, i);
    // Copied before its slot goes, since its counts are still needed to take its bytes off the
    // sum.
    const Slot erased = slots_[i];
    const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(i * shape_.length);
    keys_.erase(first, first + static_cast<std::ptrdiff_t>(shape_.length));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!leaf) {
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    packed_key_bytes_ -= packed_length(erased);
    if (erased.record == largest_record_) {
        largest_record_ = empty() ? 0 : std::ranges::max(slots_, {}, &Slot::record).record;
    }
    measure_shared(i);
    changed_up_to(i);
}

void Node::replace(std::size_t i, Entry entry) {
    unchanged_ = std::min(unchanged_, i);
    const Slot replaced = slots_[i];
    const std::size_t used = used_length(entry.key, shape_.fill);
    std::memmove(keys_.data() + i * shape_.length, entry.key.data(), shape_.length);
    slots_[i] = {entry.record, 0, static_cast<std::uint8_t>(shape_.length - used)};
    packed_key_bytes_ = packed_key_bytes_ - packed_length(replaced) + used;
    // A scan is needed only when the largest record gave way to a smaller one.
    if (entry.record >= largest_record_) {
        largest_record_ = entry.record;
    } else if (replaced.record == largest_record_) {
        largest_record_ = std::ranges::max(slots_, {}, &Slot::record).record;
    }
    measure_shared(i);
    measure_shared(i + 1);
    changed_up_to(i + 1);
}

// The new node is no root and has no neighbours yet; linking it is left to the caller.
Node Node::split_off(std::size_t first) {
    Node upper(shape_, leaf);
    upper.reserve(size() - first);
    for (std::size_t i = first; i < size(); ++i) {
        upper.push_back(entry(i), child(i));
        // Uses the counts measured in this node; in the upper one the first key shares nothing.
        packed_key_bytes_ -= packed_length(slots_[i]);
    }
    keys_.resize(first * shape_.length);
    slots_.resize(first);
    children_.resize(leaf ? 0 : first);
    keys_.shrink_to_fit();
    slots_.shrink_to_fit();
    children_.shrink_to_fit();
    largest_record_ = empty() ? 0 : std::ranges::max(slots_, {}, &Slot::record).record;
    unchanged_tail_ = 0;
    return upper;
}

void Node::measure_shared(std::size_t i) {
    // Only a packed leaf leaves out what a key shares with the one before.
    if (!leaf || i >= size()) {
        return;
    }
    std::size_t shared = 0;
    if (i > 0) {
        const char* const key = keys_.data() + i * shape_.length;
        const char* const previous = key - shape_.length;
        // Shared bytes end before the fill of either key, so none is counted twice. With length
        // 10, a second "Mei" shares 3, trails 7 and packs to 0 bytes.
        const std::size_t most = shape_.length - std::max(slots_[i].trail, slots_[i - 1].trail);
        // Eight bytes at a time, of which the first that differs is the lowest.
        for (; shared + 8 <= most; shared += 8) {
            std::uint64_t these = 0;
            std::uint64_t those = 0;
            std::memcpy(&these, key + shared, 8);
            std::memcpy(&those, previous + shared, 8);
            if (these != those) {
                // If byte 2 differs first, 16 to 23 low bits are zero, which gives 2.
                shared += static_cast<std::size_t>(std::countr_zero(these ^ those)) / 8;
                break;
            }
        }
        while (shared < most && key[shared] == previous[shared]) {
            ++shared;
        }
    }
    // Needs the old count, so it comes before the slot is overwritten.
    packed_key_bytes_ = packed_key_bytes_ + slots_[i].shared - shared;
    slots_[i].shared = static_cast<std::uint8_t>(shared);
}

}  // namespace zodovez::storage
