#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "table/index_file.h"

namespace zodovez::storage {

enum class Direction { forward, backward };

/// Where a walk found an entry's place: a leaf, for as long as no node of the file has left its
/// tree since. No leaf when the leaf's parent does not repeat its last entry.
struct EntryPlace {
    /// The page and the index at each level from the root down to the place, which a walk of one
    /// entry keeps. It leads that entry there for as long as no node of the file has left its tree
    /// and the tree has not changed since: its order counts the changes.
    struct Way {
        static constexpr std::size_t deepest = 8;
        std::array<Page, deepest> pages{};
        std::array<std::uint16_t, deepest> indexes{};
        std::size_t depth = 0;
        RecordNumber record = 0;
        std::uint64_t epoch = 0;
        std::uint64_t changes = 0;
    };

    Page leaf = no_page;
    std::uint64_t epoch = 0;
    Way way;
    /// The walk entered the entry there already, in memory, for as long as the epoch holds.
    bool entered = false;
};

/// A B+ tree in an index file, whose lock the caller holds. A view: it keeps nothing itself.
class Tree {
public:
    Tree(IndexFile& file, Page header, KeyShape shape)
        : file_(&file), header_(header), shape_(shape) {}

    IndexFile& file() const { return *file_; }
    Page header() const { return header_; }
    KeyShape shape() const { return shape_; }
    const Node& node(Page page) const { return file_->node(page, shape_); }

    /// Visits the entries beyond `start` in order, for as long as `visit` gives true.
    void scan(Entry start, Direction direction, const std::function<bool(Entry)>& visit) const;
    bool contains_key(std::string_view key) const;
    bool contains(Entry entry) const;

    /// Walks to the entry's place, and throws for a damaged page on the way.
    EntryPlace place_of(Entry entry) const;
    /// The same for many entries, which go down together level by level, so that the processor
    /// fetches the nodes that a level needs for several of them at once.
    std::vector<EntryPlace> places_of(std::span<const Entry> entries) const;
    /// The same, and enters each entry that falls between two entries of its leaf while the
    /// leaf still fits its page: a change in memory that needs neither the file nor a new page.
    std::vector<EntryPlace> enter_in_leaves(std::span<const Entry> entries);

    /// Goes the way of `near` where it holds, which its order knows, or straight to a leaf of
    /// `near` that has entries on both sides of the new one, which leaves the nodes above as they
    /// are. Otherwise from the root. Nothing to do where `near` says that the entry was entered and
    /// nothing has left the tree since.
    void insert(Entry entry, const EntryPlace& near = {}, bool way_holds = false);
    /// Enters the leading entries that go behind all others, one greater than the next, and settles
    /// the nodes above once for each leaf that they fill, where `insert` settles them for each
    /// entry; the tree comes out the same. With `keys_once` each key must be greater. Gives how
    /// many it entered.
    std::size_t insert_behind(std::span<const Entry> entries, bool keys_once);
    /// False when there is no such entry.
    bool erase(Entry entry);

private:
    struct Step {
        Page page;
        const Node* node;
        std::size_t index;
    };
    /// From the root down to a leaf. The usual depths need no memory of their own, as a trail is
    /// made for every key that a write looks up.
    class Trail {
    public:
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Step& operator[](std::size_t i) { return steps()[i]; }
        Step& front() { return steps()[0]; }
        Step& back() { return steps()[size_ - 1]; }
        const Step& back() const { return steps()[size_ - 1]; }
        std::span<Step> steps() { return {deep_.empty() ? near_.data() : deep_.data(), size_}; }
        std::span<const Step> steps() const {
            return {deep_.empty() ? near_.data() : deep_.data(), size_};
        }
        void push_back(const Step& step) {
            if (size_ < near_.size() && deep_.empty()) [[likely]] {
                near_[size_++] = step;
                return;
            }
            push_deep(step);
        }
        void clear() {
            deep_.clear();
            size_ = 0;
        }
        void pop_back() {
            if (!deep_.empty()) {
                deep_.pop_back();
            }
            --size_;
        }

    private:
        void push_deep(const Step& step);

        std::array<Step, 12> near_;
        /// All steps, once they are more than `near_` holds.
        std::vector<Step> deep_;
        std::size_t size_ = 0;
    };

    Step step_to(Page page, std::size_t depth) const;
    /// Leads to the first entry that is not less, or behind the last.
    Trail locate(Entry entry) const;
    /// The same into an empty trail.
    void walk(Entry entry, Trail& trail) const;
    /// Fills an empty trail with a way that still holds for the entry; false otherwise.
    bool follow(const EntryPlace::Way& way, Entry entry, Trail& trail) const;
    /// Where in the node the walk goes on, or in a leaf the first entry that is not less.
    std::size_t search(const Node& here, Entry entry) const;
    EntryPlace place_at(const Step* parent, const Step& leaf) const;
    std::vector<EntryPlace> walk_down(std::span<const Entry> entries, bool enter) const;
    /// Enters the entry at the leaf's index, where a search put it. False, with the leaf as it
    /// was, when that is not between two of its entries or the leaf would no longer fit its page.
    bool enter_within(Entry entry, const Step& leaf) const;
    /// False when the entry's place is not between two entries of that leaf.
    bool insert_between(Entry entry, const EntryPlace& near);
    /// Moves to the neighbouring leaf; false when there is none.
    bool cross(Trail& trail, Direction direction) const;
    Entry entry_at(const Node& node, std::size_t index) const;
    Entry last_entry(Page page) const;

    /// Restores the rules of the tree after a change to the trail's leaf.
    void settle(Trail& trail);
    /// Brings the parent in line with its changed child; false when it was so already.
    bool settle_child(const Step& parent, const Step& child, bool at_end);
    Step add_root_above(Page page);
    /// Splits until every piece fits, and gives the pieces in order.
    std::vector<Page> split(Page page, std::size_t first_upper);
    void unlink(Page page);

    IndexFile* file_;
    Page header_;
    KeyShape shape_;
};

}  // namespace zodovez::storage
