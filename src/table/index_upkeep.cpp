/*
 * Builds the indexes from the records, checks them against the records and mends what an
 * interrupted write left behind. `was_interrupted` gathers what the traces tell into
 * `table_flushed_` and `flushed_records_`, and the mending arms the traces with these counts again
 * before it drops them. A mark stands in a trace until the change is complete, so a failure leaves
 * it for `mend_if_needed`, which rebuilds the file, accepts it or sets `unsound_`. A deferred
 * index has `deferred_changes_lost_` in place of the mark. `tags_` matches `orders_` by position,
 * with the stand-alone index last.
 */
#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "table/index_check.h"
#include "table/indexes.h"

// The side of `Indexes` that builds, checks and mends.

namespace zodovez::storage {
namespace {

constexpr std::size_t longest_tag_name = 10;
/// The texts of a tag share the second half of its header.
constexpr std::size_t longest_tag_texts = 480;

/// Completes the definition of a new tag, or throws.
TagDefinition define(const DataFile& data, TagDefinition definition, std::size_t longest_key) {
    Tag& tag = definition.tag;
    // Before anything is measured or computed, as the limit below counts the trimmed texts.
    // `order_of` looks for names in upper case.
    tag = {upper(tag.name), std::string(trim(tag.key)), std::string(trim(tag.filter)),
           tag.descending, tag.unique};
    const auto refusal = [&](ErrorNumber number, std::string_view reason) {
        return file_error(number, data.path(),
                          fmt::format("Der Schlüssel '{}' kann nicht angelegt werden. {}"_1252,
                                      tag.name, reason));
    };
    const KeyMaker keys(data.structure(), definition);
    if (!keys.obstacle().empty()) {
        throw refusal(ErrorNumber::index_not_computable, keys.obstacle());
    }
    // The length comes from the computed key, not from its text. The texts have a limit of their
    // own, which they share: a key of 300 bytes leaves room for a filter of 180, and one of 181 is
    // refused.
    definition.key_length = keys.shape().value().length;
    if (definition.key_length > longest_key ||
        tag.key.size() + tag.filter.size() > longest_tag_texts) {
        throw refusal(ErrorNumber::bad_argument, "Er ist zu lang.");
    }
    return definition;
}

}  // namespace

// Only looks and remembers; `recover` does the mending. The count of the table's own trace is
// enough for a yes, even without a structural index.
bool Indexes::was_interrupted() {
    if (table_trace_.exists()) {
        const auto turn = table_trace_.turn();
        table_flushed_ = table_trace_.left_unflushed();
    }
    if (!structural_ || !structural_->trace().exists()) {
        return table_flushed_.has_value();
    }
    // `write` holds the exclusive lock from setting its mark to clearing it, so a mark seen under
    // this lock is not that of a write still going on.
    const auto lock = structural_->lock(LockKind::shared);
    flushed_records_ = structural_->trace().left_unflushed();
    return flushed_records_ || table_flushed_ || structural_->trace().marked();
}

// The smaller count wins, as records beyond it are vouched for by one trace at most: 120 and 100
// give 100. A count that stands alone is taken as it is.
std::optional<RecordNumber> Indexes::flushed_records() const {
    if (flushed_records_ && table_flushed_) {
        return std::min(*flushed_records_, *table_flushed_);
    }
    return flushed_records_ ? flushed_records_ : table_flushed_;
}

void Indexes::recover() {
    if (table_flushed_) {
        // The mending waits for a flush as any write does, and until then it is done again after
        // a power cut.
        const auto turn = table_trace_.turn();
        table_trace_.arm(*table_flushed_);
        table_flushed_.reset();
    }
    if (structural_) {
        const auto lock = structural_->lock(LockKind::exclusive);
        mend_if_needed(*structural_);
    }
}

// `mend_if_needed` sets `unsound_` for the structural index only, so there is a file here to name
// in the error.
void Indexes::require_sound() const {
    if (unsound_) {
        throw structural_->damage(
            "Ein Programm wurde beim Schreiben unterbrochen. Der Index wird neu aufgebaut, sobald "
            "kein anderes Programm die Tabelle geöffnet hat; bis dahin wird sie nicht geändert."_1252);
    }
}

const Tag& Indexes::use_stand_alone(const Path& path, std::string_view key) {
    TagDefinition definition =
        define(*data_, {.tag = {path.stem(), std::string(key)}}, StandAloneIndex::longest_key);
    const KeyMaker keys(data_->structure(), definition);
    if (stand_alone_) {
        // Its changes may be in memory only and would go with it. The tags are listed again at
        // once, since opening the new file may throw.
        commit_deferred();
        orders_.pop_back();
        stand_alone_.reset();
        list_tags();
    }
    const Access access = exclusive() ? Access::exclusive : Access::shared;
    stand_alone_ = std::make_unique<StandAloneIndex>(
        File::open(path, access, platform::Creation::if_missing), access,
        StandAloneIndex::Description{definition.tag.key, definition.key_length,
                                     keys.makes_reals()});
    orders_.push_back(std::make_shared<Order>(*data_, *stand_alone_, std::move(definition)));
    orders_.back()->rebuilt_at(0);
    try {
        const auto lock = stand_alone_->lock(LockKind::exclusive);
        // The header is looked at first, so that no tree is walked that was built for another key.
        if (!stand_alone_->has_fitting_header() || !findings(*stand_alone_).empty()) {
            rebuild(*stand_alone_);
        } else if (stand_alone_->trace().exists()) {
            stand_alone_->trace().clear();
        }
    } catch (...) {
        // `tags_` does not list the new order yet, so taking it away leaves both lists in step.
        orders_.pop_back();
        stand_alone_.reset();
        throw;
    }
    // The flag may still speak of the index that was open before, and would have this one built
    // again for nothing.
    deferred_changes_lost_ = false;
    list_tags();
    return tags_.back();
}

// Reports and mends nothing: a mark stays in its trace, and a damaged tree stays as it is.
std::vector<std::string> Indexes::check() {
    commit_deferred();
    std::vector<std::string> all;
    for (IndexFile* file : files()) {
        const auto lock = file->lock(LockKind::shared);
        std::ranges::copy(findings(*file, IndexCheck::Unchecked::reported),
                          std::back_inserter(all));
    }
    return all;
}

void Indexes::add_tag(const Tag& tag) {
    if (tag.name.empty() || tag.name.size() > longest_tag_name) {
        throw file_error(
            ErrorNumber::bad_argument, data_->path(),
            fmt::format("Der Name '{}' ist für einen Schlüssel ungültig."_1252, tag.name));
    }
    // Before the file is created, so that a refused key leaves no empty index behind.
    const TagDefinition definition = define(*data_, {.tag = tag}, CompoundIndex::longest_key);
    if (!structural_) {
        structural_ = CompoundIndex::create(index_path(data_->path()));
    }
    data_->set_structural_index_flag();
    mend_if_needed(*structural_);
    const auto order = std::make_shared<Order>(*data_, *structural_, definition);
    // The mark comes before the first change and goes only after the lists are updated. If the
    // building fails, it stays, and the next `mend_if_needed` deals with the file.
    structural_->trace().arm(data_->count());
    structural_->trace().mark();
    try {
        order->rebuilt_at(structural_->add_tag(
            definition, [&](Page header) { order->build(*structural_, header); }));
    } catch (...) {
        abandon(*structural_);
        throw;
    }
    // A new tag takes the place of one with the same name in this file; a stand-alone index of
    // that name stays.
    std::erase_if(orders_, [&](const auto& old) {
        return &old->file() == structural_.get() &&
               old->definition().tag.name == definition.tag.name;
    });
    // The stand-alone order must remain last, as `rebuild` and `use_stand_alone` reach it by
    // `back` and `pop_back`. With three orders, the last of them stand-alone, the new one goes in
    // at position 2.
    orders_.insert(orders_.end() - (stand_alone_ ? 1 : 0), order);
    list_tags();
    structural_->trace().clear();
}

void Indexes::rebuild_after(const std::function<void()>& move_records) {
    // Once the records have moved, the old entries are of no use, so a tag that cannot be computed
    // must stop this before it starts.
    for (const auto& order : orders_) {
        order->require_computable();
    }
    if (structural_) {
        // While entries and records still belong together. The mark of moving then keeps
        // `mend_if_needed` from taking tags for foreign because their entries are wrong.
        learn_keys(*structural_);
        structural_->trace().mark_moving();
    }
    if (stand_alone_) {
        // If the index is deferred, this also notes its changes as lost, so that it is built anew
        // at its next use even if `move_records` throws.
        abandon(*stand_alone_);
    }
    move_records();
    for (IndexFile* file : files()) {
        rebuild(*file);
    }
}

void Indexes::learn_keys(const IndexFile& file) {
    // One by one, so that a tag whose keys cannot be confirmed does not keep the others from it.
    for (Order* order : orders_in(file)) {
        try {
            order->confirm_keys();
        } catch (const Error&) {
            // Then the keys are computed in the usual way.
        }
    }
}

void Indexes::disown_foreign_tags() {
    for (Order* order : orders_in(*structural_)) {
        try {
            if (order->computable() && !order->confirmed()) {
                order->disown_if_foreign();
            }
        } catch (const Error&) {
            // A broken tree is what the mending is for.
        }
    }
}

// A file that takes locks must be locked exclusively by the caller, as this may write to it.
// Without a mark, a lost deferred change or an unflushed count it does nothing.
void Indexes::mend_if_needed(IndexFile& file) {
    const bool left_unflushed = &file == structural_.get() && flushed_records_.has_value();
    if (!(is_deferred(file) ? deferred_changes_lost_ : file.trace().marked() || left_unflushed)) {
        return;
    }
    if (left_unflushed) {
        // The mending itself waits for a flush, and until then it is done again after a power cut.
        file.trace().arm(*flushed_records_);
        // The count is in the trace by now. While it was kept here, `decided_in_memory` refused to
        // decide without a lock.
        flushed_records_.reset();
    }
    // The writer did not get as far as raising the counter.
    file.forget();
    learn_keys(file);
    // After a power cut, any entry may be off, not just those of one write. A writer that is gone
    // and left writes waiting for a flush may have lost any of them to one since, its mark of a
    // write among them or not, so a tag with several wrong entries is not known to be foreign.
    if (&file == structural_.get() && !file.trace().marked_moving() && !left_unflushed) {
        disown_foreign_tags();
    }
    if (exclusive() || &file == stand_alone_.get()) {
        // A structural index that other programs may have open is not rebuilt, only checked. If it
        // is sound, the commit raises the counter in the writer's place; if not, `require_sound`
        // refuses writes from then on, and the check is not repeated.
        rebuild(file);
    } else if (!unsound_ && findings(file).empty()) {
        file.commit();
        file.trace().clear();
    } else {
        unsound_ = true;
    }
}

void Indexes::rebuild(IndexFile& file) {
    ++changes_;
    try {
        if (&file == structural_.get()) {
            rebuild_structural();
        } else {
            if (!is_deferred(file)) {
                file.trace().mark();
            }
            stand_alone_->start_over();
            orders_.back()->build(file, 0);
            deferred_changes_lost_ = false;
        }
    } catch (...) {
        // The trace is not cleared on this way out, and for a deferred index the loss is noted, so
        // the next `mend_if_needed` tries again.
        abandon(file);
        throw;
    }
    if (!is_deferred(file)) {
        file.trace().clear();
    }
}

void Indexes::rebuild_structural() {
    const std::vector<Order*> orders = orders_in(*structural_);
    // A single tag that we cannot compute rules out a fresh file, as its entries could not be made
    // again. The others are then built in place, under the headers they have.
    if (!std::ranges::all_of(orders, &Order::computable)) {
        // No write of ours touches the other tags, and they must stay where they are.
        structural_->drop_free_pages();
        for (Order* order : orders) {
            if (order->computable()) {
                order->build(*structural_, order->definition().header);
            }
        }
        return;
    }
    std::vector<Page> headers;
    structural_->rewrite([&](CompoundIndex& fresh) {
        for (const Order* order : orders) {
            headers.push_back(fresh.add_tag(order->definition(),
                                            [&](Page header) { order->build(fresh, header); }));
        }
    });
    // Only after the rewriting has succeeded: until then the orders keep their old headers.
    for (std::size_t i = 0; i < orders.size(); ++i) {
        orders[i]->rebuilt_at(headers[i]);
    }
}

// An empty result means that no fault was found. The keys are learnt first, as the orders are
// checked against the records with them.
std::vector<std::string> Indexes::findings(IndexFile& file, IndexCheck::Unchecked unchecked) {
    learn_keys(file);
    IndexCheck check(file, unchecked);
    if (&file == structural_.get()) {
        check.check_tree(structural_->directory());
    }
    for (const Order* order : orders_in(file)) {
        check.check_order(*order, *data_);
    }
    check.check_free_pages();
    return check.findings();
}

}  // namespace zodovez::storage
