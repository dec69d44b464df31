#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/record.h"

namespace zodovez::storage {

/// The byte offset of a page in an index file.
using Page = std::uint32_t;
inline constexpr Page no_page = 0xFFFFFFFF;
inline constexpr std::size_t page_size = 512;

/// What a tree is sorted by. The key's bytes belong to somebody else.
struct Entry {
    std::string_view key;
    RecordNumber record = 0;

    friend auto operator<=>(const Entry&, const Entry&) = default;
};

struct KeyShape {
    std::size_t length = 0;
    /// The byte that fills up a short key.
    char fill = ' ';

    friend bool operator==(const KeyShape&, const KeyShape&) = default;
};

/// A page of a tree, unpacked. An interior node has one entry for each child, which repeats the
/// last entry below that child.
class Node {
public:
    struct Slot {
        /// In an interior node 0 says that the file does not tell the entry.
        RecordNumber record;
        /// How many bytes at its front the key shares with the one before, and how many at its end
        /// are fill. A packed leaf stores only those between; an interior node, which stores whole
        /// keys, counts no shared bytes.
        std::uint8_t shared;
        std::uint8_t trail;
    };

    Node(KeyShape shape, bool is_leaf) : leaf(is_leaf), shape_(shape) {}

    bool leaf;
    bool root = false;
    Page left = no_page;
    Page right = no_page;

    KeyShape shape() const { return shape_; }
    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    const Slot& slot(std::size_t i) const { return slots_[i]; }
    Page child(std::size_t i) const { return leaf ? 0 : children_[i]; }
    Entry entry(std::size_t i) const {
        return {{keys_.data() + i * shape_.length, shape_.length}, slots_[i].record};
    }
    /// The key bytes that a packed leaf stores.
    std::size_t packed_key_bytes() const { return packed_key_bytes_; }
    RecordNumber largest_record() const { return largest_record_; }
    std::size_t memory() const;
    /// Asks the processor to fetch the entries into its cache, as a walk is about to search them.
    void prefetch() const;
    /// How many entries at the front have their keys, records and counts as at `mark_packed`.
    std::size_t unchanged() const { return std::min(unchanged_, size()); }
    /// How many entries at the back are as they were at `mark_packed`, counts included, though
    /// perhaps at other places.
    std::size_t unchanged_tail() const { return std::min(unchanged_tail_, size()); }
    /// Takes note that the node was packed as it is.
    void mark_packed() { unchanged_ = unchanged_tail_ = size(); }

    void reserve(std::size_t entries);
    /// The key has the length of the shape and lies outside this node.
    void insert(std::size_t i, Entry entry, Page child = 0);
    void push_back(Entry entry, Page child = 0) { insert(size(), entry, child); }
    void erase(std::size_t i);
    /// Gives the entry another key and record, and keeps its child.
    void replace(std::size_t i, Entry entry);
    /// Moves the entries from `first` on into a new node.
    Node split_off(std::size_t first);

private:
    std::size_t packed_length(const Slot& slot) const {
        return shape_.length - slot.shared - slot.trail;
    }
    void measure_shared(std::size_t i);
    /// Entry `i` and those before it may have changed.
    void changed_up_to(std::size_t i) {
        unchanged_tail_ = std::min(unchanged_tail_, size() > i + 1 ? size() - i - 1 : 0);
    }

    KeyShape shape_;
    /// Not a string, whose room would double at each growth.
    std::vector<char> keys_;
    std::vector<Slot> slots_;
    /// Empty in a leaf.
    std::vector<Page> children_;
    std::size_t packed_key_bytes_ = 0;
    RecordNumber largest_record_ = 0;
    std::size_t unchanged_ = 0;
    std::size_t unchanged_tail_ = 0;
};

}  // namespace zodovez::storage
