/*
 * Computes the keys of one tag and keeps the tag's tree in line with the records. The tree is
 * reached through tree(), which makes a Tree from the file, the header page and the shape of
 * keys_. confirm_keys may replace keys_, so a key computed before it can differ from one computed
 * after. Changes to the tree raise changes_, by which enter tells whether a place found by
 * require_reachable still holds. build fills a new tree, which the order takes into use through
 * rebuilt_at.
 */
#include "table/order.h"

#include <fmt/format.h>
#include <utility>

#include "base/text.h"
#include "table/entry_sorter.h"
#include "table/tree_builder.h"

namespace zodovez::storage {
namespace {

constexpr std::string_view other_keys = "Seine Einträge passen nicht zu den Sätzen."_1252;

}  // namespace

Order::Order(const DataFile& data, IndexFile& file, TagDefinition definition)
    : data_(&data),
      file_(&file),
      definition_(std::move(definition)),
      keys_(data.structure(), definition_) {
    if (const auto shape = keys_.shape()) {
        definition_.key_length = shape->length;
    }
}

std::string_view Order::obstacle() const {
    // disowned_ comes first, as keys_ may have no obstacle of its own. tree() asks for the shape
    // alone, so a disowned tag can still be searched.
    return disowned_ ? other_keys : std::string_view(keys_.obstacle());
}

void Order::require_computable() const {
    if (!computable()) {
        throw not_computable(obstacle());
    }
}

Tree Order::tree() const {
    const auto shape = keys_.shape();
    if (!shape) {
        throw not_computable(keys_.obstacle());
    }
    return {*file_, definition_.header, *shape};
}

std::optional<std::string> Order::key_of(const Record& record) const {
    require_computable();
    try {
        return keys_.key_of(record);
    } catch (const Error& error) {
        throw not_computable(error.what());
    }
}

void Order::confirm_keys() {
    if (confirmed_) {
        return;
    }
    require_computable();
    if (!matches_stored_keys(keys_)) {
        // STR follows a setting of the program that made the tag.
        KeyMaker with_comma(data_->structure(), definition_, ',');
        // confirmed_ stays false when this throws, so the next call samples again.
        if (!with_comma.obstacle().empty() || !matches_stored_keys(with_comma)) {
            throw not_computable(other_keys);
        }
        keys_ = std::move(with_comma);
    }
    confirmed_ = true;
}

void Order::disown_if_foreign() {
    // Two records with other keys are enough, and the verdict stays. Records that are missing do
    // not count here.
    disowned_ = disowned_ || sample(keys_).with_other_keys.size() > 1;
}

// Reads up to four entries from the low end and, if there were four, up to four from the high end.
// In a tree of five the two scans overlap, but the sets count a record once.
Order::Sample Order::sample(const KeyMaker& keys) const {
    constexpr std::size_t per_end = 4;
    Sample found;
    const auto try_entry = [&](Entry entry) {
        if (!data_->has(entry.record)) {
            found.missing.insert(entry.record);
        } else if (keys.key_of(data_->read(entry.record)) != entry.key) {
            found.with_other_keys.insert(entry.record);
        }
        return ++found.entries % per_end != 0;
    };
    tree().scan({}, Direction::forward, try_entry);
    if (found.entries == per_end) {
        const std::string highest(definition_.key_length, '\xFF');
        tree().scan({highest, no_page}, Direction::backward, try_entry);
    }
    return found;
}

/// One mismatch among several is forgiven, as another program may be between a record and its keys.
bool Order::matches_stored_keys(const KeyMaker& keys) const {
    const Sample found = sample(keys);
    // With eight entries one mismatch passes and two fail. A single entry has to match, and an
    // empty tree passes.
    return found.with_other_keys.size() + found.missing.size() <= (found.entries > 1 ? 1 : 0);
}

void Order::enter(Entry entry, const EntryPlace& near) {
    // A repeated key is an error for a candidate tag, while a tag that is only unique keeps the
    // entry it has and skips the new one.
    if ((definition_.tag.unique || definition_.candidate) && tree().contains_key(entry.key)) {
        if (definition_.candidate) {
            throw duplicate(entry.record);
        }
        return;
    }
    // Compared before changes_ rises, or no way could hold. For a place found at count 5, a
    // withdrawal since then makes the count 6, and insert is told that the way is stale.
    const bool way_holds = near.way.changes == changes_;
    ++changes_;
    tree().insert(entry, near, way_holds);
}

std::size_t Order::enter_behind(std::span<const Entry> entries) {
    // A key that is greater than all is not held yet.
    ++changes_;
    return tree().insert_behind(entries, definition_.tag.unique || definition_.candidate);
}

void Order::withdraw(Entry entry) {
    ++changes_;
    // A unique tag skips repeated keys on entry, so a record may rightly have no entry to erase.
    if (!tree().erase(entry) && !definition_.tag.unique) {
        throw missing(entry.record);
    }
}

void Order::require_entered(Entry entry) const {
    if (!definition_.tag.unique && !tree().contains(entry)) {
        throw missing(entry.record);
    }
}

EntryPlace Order::require_reachable(Entry entry) const {
    EntryPlace place = tree().place_of(entry);
    place.way.changes = changes_;
    return place;
}

std::vector<EntryPlace> Order::require_reachable(std::span<const Entry> entries) const {
    return tree().places_of(entries);
}

std::vector<EntryPlace> Order::enter_in_leaves(std::span<const Entry> entries) {
    // Such a tag needs the check for a held key in enter, so nothing is entered here.
    if (definition_.tag.unique || definition_.candidate) {
        return require_reachable(entries);
    }
    ++changes_;
    return tree().enter_in_leaves(entries);
}

Error Order::missing(RecordNumber record) const {
    return file_->damage(
        fmt::format("Satz {} fehlt im Schlüssel '{}'."_1252, record, definition_.tag.name));
}

void Order::build(IndexFile& target, Page header) const {
    const KeyShape shape = tree().shape();
    EntrySorter sorter(shape.length, working_file(file_->path(), ".SRT"));
    data_->for_each([&](const Record& record) {
        if (const auto key = key_of(record)) {
            sorter.add({*key, record.position()});
        }
    });
    TreeBuilder builder({target, header, shape});
    std::string previous;
    sorter.drain([&](Entry entry) {
        // Equal keys leave the sorter side by side, so comparing with the last one is enough: of
        // A, A, B the second A is dropped.
        if (definition_.tag.unique) {
            if (entry.key == previous) {
                return;
            }
            previous = entry.key;
        }
        builder.add(entry);
    });
    builder.finish();
}

void Order::rebuilt_at(Page header) {
    ++changes_;
    definition_.header = header;
    // The tree was built with keys_, so confirm_keys has nothing left to try.
    confirmed_ = true;
}

Error Order::not_computable(std::string_view reason) const {
    return file_error(ErrorNumber::index_not_computable, file_->path(),
                      fmt::format("Der Schlüssel '{}' kann nicht berechnet werden. {}"_1252,
                                  definition_.tag.name, reason));
}

Error Order::duplicate(RecordNumber record) const {
    return file_error(ErrorNumber::duplicate_key, file_->path(),
                      fmt::format("Satz {} würde einen Wert des Schlüssels '{}' wiederholen."_1252,
                                  record, definition_.tag.name));
}

}  // namespace zodovez::storage
