#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "table/compound_index.h"
#include "table/index_check.h"
#include "table/order.h"
#include "table/stand_alone_index.h"

namespace zodovez::storage {

/// What a write means for one tag. No key says that the tag does not hold the record.
struct KeyChange {
    Order* order;
    /// Counted from the first record of the write.
    RecordNumber ordinal;
    std::optional<std::string> old_key;
    std::optional<std::string> new_key;
    /// Where `decide` found the new key's place, which spares `write` the walk to it.
    EntryPlace place;
};

/// The index files of a table, of which there are two at most, without memory of their own.
class IndexFiles {
public:
    void push_back(IndexFile* file) { files_.at(count_++) = file; }
    IndexFile* const* begin() const { return files_.data(); }
    IndexFile* const* end() const { return files_.data() + count_; }
    std::size_t size() const { return count_; }

private:
    std::array<IndexFile*, 2> files_{};
    std::size_t count_ = 0;
};

/// The structural and the stand-alone index of an open table, kept in step with its records.
class Indexes {
public:
    explicit Indexes(DataFile& data);
    Indexes(const Indexes&) = delete;
    Indexes& operator=(const Indexes&) = delete;
    ~Indexes();

    std::span<const Tag> tags() const { return tags_; }
    /// Throws `bad_argument` for a tag that the table does not have.
    const std::shared_ptr<Order>& order_of(const Tag& tag) const;
    /// Rises whenever a tree is changed through this object.
    std::uint64_t changes() const { return changes_; }
    /// Locks the order's file for reading.
    std::optional<ByteLock> lock_for_reading(const Order& order);
    /// `Order::confirm_keys` under that lock.
    void confirm_keys(Order& order);

    /// Throws `index_not_computable` unless we can compute every tag, and as it is stored.
    void confirm_all_keys();
    /// For the `staged` bytes of the `sources`, before their memos are stored.
    std::vector<KeyChange> keys_for_append(std::span<const Record> sources,
                                           std::string_view staged) const;
    /// Throws `index_not_computable` unless every tag that is concerned can follow.
    std::vector<KeyChange> keys_for_update(const Record& stored, const Record& changed);
    /// Throws what `write` would throw for these changes before anything is written: for a tag
    /// that a writer left unfinished, a damaged tree or a repeated key. For a write that must
    /// store memos first, outside the index's lock. Another program's write meanwhile is only
    /// found by `write`. Notes in the changes where the new keys go.
    /// With `Entering::ahead`, a batch whose trees are all in memory has the new keys entered
    /// there at once, where they fit between the entries of a leaf, which spares `write` a second
    /// walk to them. Then `write` must follow, or `forgo_entered` be called.
    enum class Entering { in_write, ahead };
    void decide(RecordNumber first, std::span<KeyChange> changes,
                Entering entering = Entering::in_write);
    /// Drops what `decide` entered ahead of a write that does not come.
    void forgo_entered();
    /// Has `write_records` called and the tags changed as one step. If that step is broken off,
    /// a trace remains. Whatever refuses the write is found before `write_records` is called.
    void write(RecordNumber first, std::span<const KeyChange> changes,
               const std::function<void()>& write_records);

    /// Whether a writer of the structural index died or failed halfway, or left writes unflushed
    /// when the power failed.
    bool was_interrupted();
    /// After a power cut, the records that are sure to have been flushed.
    std::optional<RecordNumber> flushed_records() const;
    /// Rebuilds the tags after that, if the table is exclusive. Otherwise they are checked, and if
    /// they are wrong `require_sound` throws from now on.
    void recover();
    void require_sound() const;

    const Tag& use_stand_alone(const Path& path, std::string_view key);
    std::vector<std::string> check();
    /// Has `flush_records` called and flushes the indexes. Until then, a power cut may leave tags
    /// and records that disagree, which the next opener learns from the traces.
    void flush(const std::function<void()>& flush_records);
    /// Before the first change of a write, memos included: says on the disk that writes wait for
    /// a flush.
    void arm();
    /// Whether writes through this object are not flushed yet.
    bool waits_for_flush() const;
    /// From now on, writes to a table without a structural index arm no trace.
    void forgo_table_trace() { traces_table_ = false; }

    // These need the table open exclusively.

    void add_tag(const Tag& tag);
    /// Has `move_records` called, which may renumber the records, and builds all indexes anew.
    void rebuild_after(const std::function<void()>& move_records);

private:
    bool exclusive() const { return data_->access() == Access::exclusive; }
    IndexFiles files() const;
    std::vector<Order*> orders_in(const IndexFile& file) const;
    IndexFiles concerned_by(std::span<const KeyChange> changes) const;
    /// `decide` without the locks, where every file is as this program last locked it and all
    /// that the checks need is in memory. False when that is not so.
    bool decided_in_memory(RecordNumber first, std::span<KeyChange> changes, Entering entering);
    /// The checks of `decide`, for the changes of the tags in `file` or of all.
    static void check(RecordNumber first, std::span<KeyChange> changes,
                      const IndexFile* file = nullptr, Entering entering = Entering::in_write);
    /// Finds the places of the new keys for the tags that take a key more than once, all of a
    /// tag together. False, with the places as they were, when a page on the way is damaged.
    static bool place_new_keys(RecordNumber first, std::span<KeyChange> changes,
                               const IndexFile* file, Entering entering);
    /// The files that the changes concern, locked exclusively and mended.
    std::vector<std::optional<ByteLock>> lock_concerned(std::span<const KeyChange> changes,
                                                        IndexFiles& concerned);
    void list_tags();
    /// Settles how we compute the keys, as far as a tag that may be damaged can tell.
    void learn_keys(const IndexFile& file);
    /// Keeps the mending after a single write away from the tags that we would fill differently.
    void disown_foreign_tags();

    /// An exclusive table's stand-alone index is only written when the cache is full or the table
    /// is flushed or closed. It needs no trace, since `use_stand_alone` checks it anyway.
    bool is_deferred(const IndexFile& file) const;
    void commit_deferred();
    /// Drops the changes in memory after a failure.
    void abandon(IndexFile& file);

    // The callers of these hold the file's lock.

    void mend_if_needed(IndexFile& file);
    void rebuild(IndexFile& file);
    void rebuild_structural();
    std::vector<std::string> findings(
        IndexFile& file, IndexCheck::Unchecked unchecked = IndexCheck::Unchecked::passed_over);

    DataFile* data_;
    std::unique_ptr<CompoundIndex> structural_;
    std::unique_ptr<StandAloneIndex> stand_alone_;
    /// A walk that outlives its order notices that through a weak pointer.
    std::vector<std::shared_ptr<Order>> orders_;
    std::vector<Tag> tags_;
    std::uint64_t changes_ = 0;
    /// The files in which `decide` entered keys that no write has taken yet, for records from
    /// this one on.
    IndexFiles entered_ahead_;
    RecordNumber entered_first_ = 0;
    bool deferred_changes_lost_ = false;
    bool unsound_ = false;
    std::optional<RecordNumber> flushed_records_;
    /// A table without a structural index has a trace of its own, which tells the next opener
    /// after a power cut that its header may count records that the disk did not keep.
    bool traces_table_;
    Trace table_trace_;
    std::optional<RecordNumber> table_flushed_;
    /// The record that the keys of an append are made from, which keeps its room from one write
    /// to the next.
    mutable std::optional<Record> keyed_;
};

/// Has the keys that `decide` entered ahead dropped when it goes, unless a write took them.
class Forgoing {
public:
    explicit Forgoing(Indexes& indexes) : indexes_(&indexes) {}
    Forgoing(const Forgoing&) = delete;
    Forgoing& operator=(const Forgoing&) = delete;
    ~Forgoing() { indexes_->forgo_entered(); }

private:
    Indexes* indexes_;
};

}  // namespace zodovez::storage
