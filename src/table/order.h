#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>

#include "table/data_file.h"
#include "table/key_maker.h"
#include "table/tree.h"

namespace zodovez::storage {

/// One tag at work: its tree and the records that it orders. The callers hold the index's lock
/// wherever the tree is touched.
class Order {
public:
    Order(const DataFile& data, IndexFile& file, TagDefinition definition);

    const TagDefinition& definition() const { return definition_; }
    IndexFile& file() const { return *file_; }
    const KeyMaker& keys() const { return keys_; }
    bool computable() const { return obstacle().empty(); }
    /// Why we cannot compute the keys; empty when we can.
    std::string_view obstacle() const;
    bool confirmed() const { return confirmed_; }

    // These throw `index_not_computable`.

    void require_computable() const;
    Tree tree() const;
    /// Nothing when the tag leaves the record out.
    std::optional<std::string> key_of(const Record& record) const;
    /// Makes sure, once, that we compute the keys as they are stored, by trying a few.
    void confirm_keys();

    /// Takes the tag for one that we cannot compute, if several records have other keys in it than
    /// we would give them. No write that was broken off explains that.
    void disown_if_foreign();

    /// Throws `duplicate_key` when the tag allows a key only once and has it. `near` is where
    /// `require_reachable` found the entry's place.
    void enter(Entry entry, const EntryPlace& near = {});
    /// `Tree::insert_behind`: enters the leading entries that go behind all others, and gives
    /// how many.
    std::size_t enter_behind(std::span<const Entry> entries);
    void withdraw(Entry entry);
    /// Throws what `withdraw` would throw for an entry that is missing.
    void require_entered(Entry entry) const;
    /// Throws what `enter` would throw for a damaged page on the way to the entry, and gives its
    /// place.
    EntryPlace require_reachable(Entry entry) const;
    /// The same for many entries.
    std::vector<EntryPlace> require_reachable(std::span<const Entry> entries) const;
    /// The same, and for a tag that takes a key more than once, enters in memory the entries that
    /// fit between two of their leaf's entries, which a later `enter` at that place then skips.
    /// Needs no lock while every page on the way is in memory and the file is as last locked; a
    /// write that does not follow must have the file forget its changes.
    std::vector<EntryPlace> enter_in_leaves(std::span<const Entry> entries);
    bool holds_key(std::string_view key) const { return tree().contains_key(key); }
    /// What `enter` throws for a key that the tag allows only once.
    Error duplicate(RecordNumber record) const;

    /// Builds the tag's tree from the records, under that header of that file.
    void build(IndexFile& target, Page header) const;
    /// Tells the order that its tree was built anew from our own keys.
    void rebuilt_at(Page header);

private:
    /// How a few entries from both ends of the tree compare with their records.
    struct Sample {
        std::size_t entries = 0;
        std::set<RecordNumber> with_other_keys;
        std::set<RecordNumber> missing;
    };

    Error not_computable(std::string_view reason) const;
    Error missing(RecordNumber record) const;
    Sample sample(const KeyMaker& keys) const;
    bool matches_stored_keys(const KeyMaker& keys) const;

    const DataFile* data_;
    IndexFile* file_;
    TagDefinition definition_;
    KeyMaker keys_;
    bool confirmed_ = false;
    bool disowned_ = false;
    /// Rises with each change to the tree, after which the ways found before no longer hold.
    std::uint64_t changes_ = 0;
};

}  // namespace zodovez::storage
