#include "table/indexes.h"

#include <fmt/format.h>
#include <algorithm>
#include <set>
#include <utility>

#include "base/text.h"

namespace zodovez::storage {
namespace {

/// Without its file a table has no tag that could go stale.
std::unique_ptr<CompoundIndex> open_structural(const DataFile& data) {
    if ((data.header().flags & TableHeader::structural_index_flag) == 0) {
        return nullptr;
    }
    try {
        return std::make_unique<CompoundIndex>(File::open(index_path(data.path()), data.access()),
                                               data.access());
    } catch (const Error& error) {
        if (error.number() != ErrorNumber::file_missing) {
            throw;
        }
        return nullptr;
    }
}

/// The leaves that the check before the memos found lie anywhere in a large tree, and a leaf
/// waits for memory at each step of its search unless it was asked for a while before.
void prefetch_places(std::span<const KeyChange> changes, std::size_t next) {
    constexpr std::size_t ahead = 8;
    if (next + 2 * ahead < changes.size() && !changes[next + 2 * ahead].place.entered) {
        const KeyChange& later = changes[next + 2 * ahead];
        later.order->file().prefetch_item(later.place.leaf);
    }
    if (next + ahead < changes.size() && !changes[next + ahead].place.entered) {
        const KeyChange& soon = changes[next + ahead];
        soon.order->file().prefetch_entries(soon.place.leaf);
    }
}

/// The keys of a single write gain nothing from going down together, nor from going in as runs.
constexpr std::size_t few_changes = 32;

bool entered_ahead(const KeyChange& change) {
    return change.place.entered && change.place.epoch == change.order->file().epoch();
}

/// Enters for each tag the leading new keys that go behind all others, such as new article
/// numbers, as one run. Tells which changes it entered.
std::vector<bool> enter_runs_behind(RecordNumber first, std::span<const KeyChange> changes) {
    std::vector<bool> entered(changes.size());
    std::vector<Order*> orders;
    for (const KeyChange& change : changes) {
        if (std::ranges::find(orders, change.order) == orders.end()) {
            orders.push_back(change.order);
        }
    }
    std::vector<Entry> entries;
    std::vector<std::size_t> indices;
    for (Order* order : orders) {
        entries.clear();
        indices.clear();
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const KeyChange& change = changes[i];
            if (change.order != order || entered_ahead(change)) {
                continue;
            }
            if (change.old_key || !change.new_key) {
                break;
            }
            entries.push_back({*change.new_key, first + change.ordinal});
            indices.push_back(i);
        }
        const std::size_t done = order->enter_behind(entries);
        for (std::size_t j = 0; j < done; ++j) {
            entered[indices[j]] = true;
        }
    }
    return entered;
}

void apply(RecordNumber first, const KeyChange& change) {
    if (change.old_key) {
        change.order->withdraw({*change.old_key, first + change.ordinal});
    }
    if (change.new_key) {
        change.order->enter({*change.new_key, first + change.ordinal}, change.place);
    }
}

}  // namespace

Indexes::Indexes(DataFile& data)
    : data_(&data),
      structural_(open_structural(data)),
      traces_table_(!structural_),
      table_trace_(data.path()) {
    if (structural_) {
        const auto lock = structural_->lock(LockKind::shared);
        for (TagDefinition& definition : structural_->read_tags()) {
            orders_.push_back(std::make_shared<Order>(data, *structural_, std::move(definition)));
        }
    }
    list_tags();
}

Indexes::~Indexes() {
    try {
        commit_deferred();
    } catch (const Error&) {
        // The next user of the stand-alone index finds it out of step and builds it anew.
    }
    try {
        if (table_trace_.in_use()) {
            table_trace_.withdraw();
        }
    } catch (const Error&) {
        // A trace at rest that stays behind says nothing, and the next opener removes it.
    }
}

const std::shared_ptr<Order>& Indexes::order_of(const Tag& tag) const {
    auto found = std::ranges::find_if(tags_, [&](const Tag& own) { return &own == &tag; });
    if (found == tags_.end()) {
        found = std::ranges::find(tags_, upper(tag.name), &Tag::name);
    }
    if (found == tags_.end()) {
        throw file_error(ErrorNumber::bad_argument, data_->path(),
                         fmt::format("Es gibt keinen Schlüssel '{}'."_1252, tag.name));
    }
    return orders_[found - tags_.begin()];
}

std::optional<ByteLock> Indexes::lock_for_reading(const Order& order) {
    if (is_deferred(order.file())) {
        mend_if_needed(order.file());
    }
    return order.file().lock(LockKind::shared);
}

void Indexes::confirm_all_keys() {
    for (const auto& order : orders_) {
        confirm_keys(*order);
    }
}

std::vector<KeyChange> Indexes::keys_for_append(std::span<const Record> sources,
                                                std::string_view staged) const {
    std::vector<KeyChange> changes;
    if (orders_.empty()) {
        return changes;
    }
    const std::size_t length = data_->structure().record_length();
    changes.reserve(staged.size() / length * orders_.size());
    // A key may read a memo, which is still where the source has it.
    const bool reads_memos = std::ranges::any_of(
        orders_, [](const auto& order) { return order->keys().may_read_memos(); });
    // The same fields, not only fields like them, as a key finds its field by its place.
    if (!keyed_ || keyed_->structure().fields().data() != data_->structure().fields().data()) {
        keyed_.emplace(data_->structure());
    }
    Record& record = *keyed_;
    for (RecordNumber ordinal = 0; ordinal < staged.size() / length; ++ordinal) {
        const std::string_view bytes = staged.substr(ordinal * length, length);
        if (reads_memos) {
            record = data_->staged_record(sources[ordinal], bytes);
        } else {
            data_->load(record, 0, bytes);
        }
        for (const auto& order : orders_) {
            if (auto key = order->key_of(record)) {
                changes.push_back({order.get(), ordinal, std::nullopt, std::move(key)});
            }
        }
    }
    return changes;
}

std::vector<KeyChange> Indexes::keys_for_update(const Record& stored, const Record& changed) {
    std::vector<KeyChange> changes;
    for (const auto& order : orders_) {
        if (!order->keys().may_differ(stored, changed)) {
            continue;
        }
        confirm_keys(*order);
        KeyChange change{order.get(), 0, order->key_of(stored), order->key_of(changed)};
        if (change.old_key != change.new_key) {
            changes.push_back(std::move(change));
        }
    }
    return changes;
}

IndexFiles Indexes::concerned_by(std::span<const KeyChange> changes) const {
    IndexFiles concerned;
    for (IndexFile* file : files()) {
        if (std::ranges::any_of(
                changes, [&](const KeyChange& change) { return &change.order->file() == file; })) {
            concerned.push_back(file);
        }
    }
    return concerned;
}

std::vector<std::optional<ByteLock>> Indexes::lock_concerned(std::span<const KeyChange> changes,
                                                             IndexFiles& concerned) {
    concerned = concerned_by(changes);
    std::vector<std::optional<ByteLock>> locks;
    for (IndexFile* file : concerned) {
        locks.push_back(file->lock(LockKind::exclusive));
        mend_if_needed(*file);
    }
    require_sound();
    return locks;
}

void Indexes::decide(RecordNumber first, std::span<KeyChange> changes, Entering entering) {
    if (decided_in_memory(first, changes, entering)) {
        return;
    }
    // Even a key that may repeat is refused by a damaged page on its way, which only the lock
    // lets us read.
    IndexFiles concerned;
    const auto locks = lock_concerned(changes, concerned);
    check(first, changes);
}

void Indexes::forgo_entered() {
    for (IndexFile* file : std::exchange(entered_ahead_, {})) {
        abandon(*file);
    }
}

bool Indexes::decided_in_memory(RecordNumber first, std::span<KeyChange> changes,
                                Entering entering) {
    require_sound();
    const IndexFiles concerned = concerned_by(changes);
    if (flushed_records_ || std::ranges::any_of(concerned, [&](IndexFile* file) {
            // A writer that died leaves the trace marked, and perhaps the counter as it was. The
            // mark of a writer still at work looks the same without the lock.
            return !file->shared() || is_deferred(*file) ||
                   ((file->trace().in_use() || file->trace().exists()) && file->trace().marked()) ||
                   !file->unchanged_since_locked();
        })) {
        return false;
    }
    return std::ranges::all_of(concerned, [&](IndexFile* file) {
        if (entering == Entering::ahead &&
            std::ranges::find(entered_ahead_, file) == entered_ahead_.end()) {
            entered_ahead_.push_back(file);
            entered_first_ = first;
        }
        return file->look_in_memory([&] { check(first, changes, file, entering); });
    });
}

void Indexes::check(RecordNumber first, std::span<KeyChange> changes, const IndexFile* file,
                    Entering entering) {
    const bool placed =
        changes.size() > few_changes && place_new_keys(first, changes, file, entering);
    std::set<std::pair<const Order*, std::string_view>> entered;
    for (KeyChange& change : changes) {
        if (file != nullptr && &change.order->file() != file) {
            continue;
        }
        const RecordNumber record = first + change.ordinal;
        if (change.old_key) {
            change.order->require_entered({*change.old_key, record});
        }
        if (!change.new_key) {
            continue;
        }
        if (!change.order->definition().candidate) {
            if (!placed) {
                change.place = change.order->require_reachable({*change.new_key, record});
            }
        } else if (!entered.emplace(change.order, *change.new_key).second ||
                   change.order->holds_key(*change.new_key)) {
            throw change.order->duplicate(record);
        }
    }
}

bool Indexes::place_new_keys(RecordNumber first, std::span<KeyChange> changes,
                             const IndexFile* file, Entering entering) {
    std::vector<std::pair<Order*, std::vector<KeyChange*>>> by_order;
    for (KeyChange& change : changes) {
        if (!change.new_key || change.order->definition().candidate ||
            (file != nullptr && &change.order->file() != file)) {
            continue;
        }
        auto found =
            std::ranges::find(by_order, change.order, &decltype(by_order)::value_type::first);
        if (found == by_order.end()) {
            found = by_order.insert(by_order.end(), {change.order, {}});
        }
        found->second.push_back(&change);
    }
    std::vector<Entry> entries;
    std::vector<std::vector<EntryPlace>> places;
    try {
        for (const auto& [order, concerned] : by_order) {
            entries.clear();
            for (const KeyChange* change : concerned) {
                entries.push_back({*change->new_key, first + change->ordinal});
            }
            // Only in memory: a file that we do not hold locked may take no change.
            places.push_back(file != nullptr && entering == Entering::ahead
                                 ? order->enter_in_leaves(entries)
                                 : order->require_reachable(entries));
        }
    } catch (const Error&) {
        // Then the checks one by one tell the fault that `write` would meet first.
        return false;
    }
    for (std::size_t i = 0; i < by_order.size(); ++i) {
        for (std::size_t j = 0; j < places[i].size(); ++j) {
            by_order[i].second[j]->place = places[i][j];
        }
    }
    return true;
}

void Indexes::write(RecordNumber first, std::span<const KeyChange> changes,
                    const std::function<void()>& write_records) {
    if (first != entered_first_) {
        // Another program appended records meanwhile and left the tags as they were.
        forgo_entered();
    }
    IndexFiles concerned;
    const auto locks = lock_concerned(changes, concerned);
    changes_ += concerned.size();
    try {
        // In memory first: a damaged tree or a repeated key stops the write before it has begun.
        const std::vector<bool> entered = changes.size() > few_changes
                                              ? enter_runs_behind(first, changes)
                                              : std::vector<bool>(changes.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            prefetch_places(changes, i);
            if (!entered[i]) {
                apply(first, changes[i]);
            }
        }
        for (IndexFile* file : concerned) {
            if (!is_deferred(*file)) {
                // Before the record, so that a full disk leaves none without its keys.
                file->grow();
                file->trace().arm(data_->known_count());
                file->trace().mark();
            }
        }
        write_records();
        for (IndexFile* file : concerned) {
            if (!is_deferred(*file)) {
                file->commit();
                file->trace().clear();
            } else if (file->cache_is_full()) {
                file->commit();
            }
        }
    } catch (...) {
        for (IndexFile* file : concerned) {
            abandon(*file);
        }
        forgo_entered();
        throw;
    }
    entered_ahead_ = {};
    // Locking makes room only while nothing waits to be written, and the next batch takes the lock
    // with the keys that its check entered.
    for (IndexFile* file : concerned) {
        file->trim_cache();
    }
}

void Indexes::flush(const std::function<void()>& flush_records) {
    // Under every lock, so that no write of another program comes between the flushes and the
    // word that nothing waits for one.
    std::vector<std::optional<ByteLock>> locks;
    for (IndexFile* file : files()) {
        locks.push_back(file->lock(LockKind::exclusive));
    }
    std::optional<ByteLock> turn;
    if (table_trace_.armed()) {
        turn = table_trace_.turn();
    }
    flush_records();
    commit_deferred();
    for (IndexFile* file : files()) {
        file->flush();
    }
    for (IndexFile* file : files()) {
        if (!is_deferred(*file)) {
            file->trace().disarm();
        }
    }
    if (table_trace_.armed()) {
        table_trace_.disarm();
        // Nobody else can have it open, so it goes now, and closing the table writes nothing.
        if (exclusive()) {
            table_trace_.withdraw();
        }
    }
}

void Indexes::arm() {
    for (IndexFile* file : files()) {
        if (!is_deferred(*file) && !file->trace().armed()) {
            const auto lock = file->lock(LockKind::exclusive);
            file->trace().arm(data_->count());
        }
    }
    if (traces_table_ && !table_trace_.armed()) {
        const auto turn = table_trace_.turn();
        table_trace_.arm(data_->count());
    }
}

bool Indexes::waits_for_flush() const {
    return table_trace_.armed() ||
           std::ranges::any_of(files(), [](IndexFile* file) { return file->trace().armed(); });
}

IndexFiles Indexes::files() const {
    IndexFiles open;
    for (IndexFile* file : {static_cast<IndexFile*>(structural_.get()),
                            static_cast<IndexFile*>(stand_alone_.get())}) {
        if (file != nullptr) {
            open.push_back(file);
        }
    }
    return open;
}

std::vector<Order*> Indexes::orders_in(const IndexFile& file) const {
    std::vector<Order*> found;
    for (const auto& order : orders_) {
        if (&order->file() == &file) {
            found.push_back(order.get());
        }
    }
    return found;
}

void Indexes::list_tags() {
    // With room for a stand-alone index, so that its coming does not move the others.
    tags_.reserve(orders_.size() + (stand_alone_ ? 0 : 1));
    tags_.resize(orders_.size());
    std::ranges::transform(orders_, tags_.begin(),
                           [](const auto& order) { return order->definition().tag; });
}

void Indexes::confirm_keys(Order& order) {
    if (!order.confirmed()) {
        const auto lock = lock_for_reading(order);
        order.confirm_keys();
    }
}

bool Indexes::is_deferred(const IndexFile& file) const {
    return &file == stand_alone_.get() && exclusive();
}

void Indexes::commit_deferred() {
    if (stand_alone_ && stand_alone_->has_changes()) {
        try {
            stand_alone_->commit();
        } catch (...) {
            abandon(*stand_alone_);
            throw;
        }
    }
}

void Indexes::abandon(IndexFile& file) {
    file.forget();
    deferred_changes_lost_ = deferred_changes_lost_ || is_deferred(file);
}

}  // namespace zodovez::storage
