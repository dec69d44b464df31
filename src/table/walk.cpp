#include "table/walk.h"

#include <fmt/format.h>
#include <algorithm>
#include <vector>

#include "base/text.h"

// Both walks read ahead, the further the longer they go undisturbed, and start small again after
// a write through their own table. So a search is cheap, and so is a loop that writes.

namespace zodovez::storage {
namespace {

class StoredWalk final : public Walk {
public:
    StoredWalk(const DataFile& data, Deleted deleted, RecordNumber first)
        : Walk(data, deleted), data_(&data), next_(std::max<RecordNumber>(first, 1)) {}

private:
    static constexpr std::size_t longest_run = std::size_t{128} << 10;

    bool step() override {
        if (std::exchange(seen_changes_, data_->changes()) != data_->changes()) {
            ahead_ = {};
            per_run_ = 1;
        }
        if (ahead_.empty() && !read_ahead()) {
            return false;
        }
        const std::size_t length = data_->structure().record_length();
        data_->load_from_run(record(), next_++, ahead_.substr(0, length));
        ahead_.remove_prefix(length);
        return true;
    }

    bool read_ahead() {
        if (!data_->has(next_)) {
            // The caller would take the records that were cut off for deleted ones.
            data_->require_whole();
            return false;
        }
        const std::size_t left = data_->known_count() - next_ + 1;
        run_ = data_->read_run(next_, std::min(per_run_, left), std::move(run_));
        ahead_ = run_;
        per_run_ = std::min(2 * per_run_, longest_run / data_->structure().record_length());
        return true;
    }

    const DataFile* data_;
    RecordNumber next_;
    std::uint64_t seen_changes_ = data_->changes();
    std::size_t per_run_ = 2;
    std::string run_;
    std::string_view ahead_;
};

/// Keeps its place as an entry, not as a page, and finds it again under each lock.
class OrderedWalk final : public Walk {
public:
    OrderedWalk(OpenTable& table, const std::shared_ptr<Order>& order, Deleted deleted,
                std::optional<std::string> prefix)
        : Walk(table.data, deleted),
          table_(&table),
          order_(order),
          prefix_(std::move(prefix)),
          backward_(order->definition().tag.descending),
          key_(pad_right(prefix_.value_or(""), order->definition().key_length,
                         backward_ ? '\xFF' : '\0')),
          position_(backward_ ? no_page : 0) {}

private:
    static constexpr std::size_t shortest_run = 2;
    static constexpr std::size_t longest_run = 128;

    bool step() override {
        const auto order = order_.lock();
        if (!order) {
            throw file_error(ErrorNumber::bad_argument, table_->data.path(),
                             "Der Schlüssel wurde inzwischen ersetzt."_1252);
        }
        while (prefix_ && take_entry(*order)) {
            if (!table_->data.has(position_)) {
                throw order->file().damage(
                    fmt::format("Er nennt Satz {}, den es nicht gibt.", position_));
            }
            table_->data.read_into(record(), position_);
            if (is_sought(*order)) {
                return true;
            }
        }
        return false;
    }

    bool take_entry(const Order& order) {
        if (seen_changes_ != table_->indexes.changes()) {
            per_run_ = shortest_run;
            read_ahead(order);
        } else if (taken_ == positions_.size() && !exhausted_) {
            read_ahead(order);
        }
        if (taken_ == positions_.size()) {
            return false;
        }
        key_.assign(keys_, taken_ * key_.size(), key_.size());
        position_ = positions_[taken_++];
        return true;
    }

    void read_ahead(const Order& order) {
        const auto lock = table_->indexes.lock_for_reading(order);
        seen_changes_ = table_->indexes.changes();
        keys_.clear();
        positions_.clear();
        taken_ = 0;
        order.tree().scan({key_, position_}, backward_ ? Direction::backward : Direction::forward,
                          [this](Entry entry) {
                              if (!entry.key.starts_with(*prefix_)) {
                                  return false;
                              }
                              keys_ += entry.key;
                              positions_.push_back(entry.record);
                              return positions_.size() < per_run_;
                          });
        exhausted_ = positions_.size() < per_run_;
        per_run_ = std::min(2 * per_run_, longest_run);
    }

    /// Another program may have changed the record since we read its entry, or before it came to
    /// change the entry. A search must not hand out such a record.
    bool is_sought(Order& order) {
        if (prefix_->empty() || has_sought_key(order)) {
            return true;
        }
        table_->indexes.confirm_keys(order);
        return has_sought_key(order);
    }

    bool has_sought_key(const Order& order) {
        return order.key_of(record()).value_or("").starts_with(*prefix_);
    }

    OpenTable* table_;
    std::weak_ptr<Order> order_;
    std::optional<std::string> prefix_;
    bool backward_;
    /// The entry that was taken last.
    std::string key_;
    RecordNumber position_;

    std::uint64_t seen_changes_ = table_->indexes.changes();
    std::size_t per_run_ = shortest_run;
    std::string keys_;
    std::vector<RecordNumber> positions_;
    std::size_t taken_ = 0;
    bool exhausted_ = false;
};

/// The place of the first entry that the walk would take, with its record, when that entry has
/// the prefix.
struct FirstEntry {
    RecordNumber position = 0;
    bool found = false;
};

FirstEntry first_entry(OpenTable& table, const Order& order, std::string_view prefix) {
    const bool backward = order.definition().tag.descending;
    // A whole key, as a search for a record brings, needs no filling up.
    const std::size_t length = order.definition().key_length;
    const std::string filled =
        prefix.size() < length ? pad_right(prefix, length, backward ? '\xFF' : '\0') : "";
    const std::string_view start = prefix.size() < length ? filled : prefix.substr(0, length);
    FirstEntry first;
    const auto lock = table.indexes.lock_for_reading(order);
    order.tree().scan({start, backward ? no_page : 0},
                      backward ? Direction::backward : Direction::forward, [&](Entry entry) {
                          first = {entry.record, entry.key.starts_with(prefix)};
                          return false;
                      });
    return first;
}

}  // namespace

std::optional<Record> first_in_order(OpenTable& table, const std::shared_ptr<Order>& order,
                                     std::string prefix) {
    // Most often the first entry is the one: its record is there, not deleted, and still has the
    // key. Anything else takes the whole walk, which deals with it.
    if (const FirstEntry first = first_entry(table, *order, prefix);
        first.found && table.data.has(first.position)) {
        Record record = table.data.read(first.position);
        if (!record.deleted() && order->key_of(record).value_or("").starts_with(prefix)) {
            return record;
        }
    }
    OrderedWalk walk(table, order, Deleted::hidden, std::move(prefix));
    walk.next();
    return walk.at_end() ? std::nullopt : std::optional(std::move(walk.record()));
}

void Walk::next() {
    do {
        at_end_ = at_end_ || !step();
    } while (!at_end_ && deleted_ == Deleted::hidden && record_.deleted());
}

std::unique_ptr<Walk> walk_stored(const DataFile& data, Deleted deleted, RecordNumber first) {
    return std::make_unique<StoredWalk>(data, deleted, first);
}

std::unique_ptr<Walk> walk_in_order(OpenTable& table, const std::shared_ptr<Order>& order,
                                    Deleted deleted, std::optional<std::string> prefix) {
    return std::make_unique<OrderedWalk>(table, order, deleted, std::move(prefix));
}

}  // namespace zodovez::storage
