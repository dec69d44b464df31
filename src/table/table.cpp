/*
 * Offers reading, searching, locking and writing on one open table and passes the work to its
 * data, index and lock parts. A change to an existing record goes through a RecordLock, which
 * holds the lock, lets the caller alter a copy and hands the stored and the altered record to the
 * open table together. The table's methods report a refused lock by an empty or false result. Work
 * that rearranges the whole table demands exclusive use first and is run by way of an index
 * rebuild.
 */
#include "table/table.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/open_table.h"
#include "table/walk.h"

namespace zodovez {
namespace {

using storage::KeyMaker;

std::unique_ptr<storage::Walk> search(storage::OpenTable& table, const Tag& tag, const Value& key,
                                      KeyMaker::Match match) {
    const auto& order = table.indexes.order_of(tag);
    order->require_computable();
    return walk_in_order(table, order, Deleted::hidden, order->keys().sought(key, match));
}

/// Sizes the batches of a long append by how long the last one took, as a network share is a
/// hundred times slower than a local disk.
std::size_t next_batch_size(std::size_t size, std::size_t appended,
                            std::chrono::steady_clock::duration taken) {
    using namespace std::chrono_literals;
    // 100 records in 10 ms make the next batch at least 200, in 40 ms they make it 50, and from 15
    // to 30 ms the size stays. The maximum keeps a short last batch from shrinking the size.
    if (taken > 30ms) {
        return std::max<std::size_t>(appended / 2, 1);
    }
    return taken < 15ms ? std::max(size, 2 * appended) : size;
}

}  // namespace

// Moves on at once, so that a new cursor is either on its first record or at the end.
Cursor::Cursor(std::unique_ptr<storage::Walk> walk) : walk_(std::move(walk)) { walk_->next(); }
Cursor::Cursor(Cursor&& other) noexcept = default;
Cursor& Cursor::operator=(Cursor&& other) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::at_end() const { return walk_->at_end(); }

const Record& Cursor::record() const { return walk_->record(); }

void Cursor::next() { walk_->next(); }

// The hold is obtained before the record is read. stored_ is the record as the table has it,
// record_ the copy to be altered, and read_at_ tells whether stored_ may be out of date.
RecordLock::RecordLock(storage::OpenTable& table, std::shared_ptr<const void> hold,
                       RecordNumber position)
    : table_(&table),
      hold_(std::move(hold)),
      stored_(table.data.read(position)),
      record_(stored_),
      read_at_(table.data.changes()) {}

void RecordLock::write() {
    // The deletion mark is taken from stored_, which therefore has to be up to date; a mark
    // altered in record_ is overwritten.
    refresh();
    write(stored_.deleted());
}

void RecordLock::write(bool deleted) {
    prepare(deleted);
    table_->update(stored_, record_);
    written();
}

void RecordLock::prepare(bool deleted) {
    // The caller may have put a record of another layout into record_; it has to fit the table
    // before it is marked and written.
    if (!record_.structure().same_layout(stored_.structure())) {
        record_ = table_->data.adapted(record_);
    }
    storage::DataFile::set_deleted(record_, deleted);
}

void RecordLock::written() {
    // Relies on the update having brought stored_ to the written state, from which a further write
    // then starts.
    record_ = stored_;
    read_at_ = table_->data.changes();
}

void RecordLock::refresh() {
    // Reads again only when the table's change count has moved, and leaves record_ alone, so that
    // the caller's alterations survive.
    if (read_at_ != table_->data.changes()) {
        stored_ = table_->data.read(stored_.position());
    }
}

Table::Table(std::unique_ptr<storage::OpenTable> table) : table_(std::move(table)) {}
Table::Table(Table&& other) noexcept = default;
Table& Table::operator=(Table&& other) noexcept = default;
Table::~Table() = default;

const Path& Table::path() const { return table_->data.path(); }

const Structure& Table::structure() const { return table_->data.structure(); }

RecordNumber Table::record_count() const { return table_->data.count(); }

std::span<const Tag> Table::tags() const { return table_->indexes.tags(); }

const Tag* Table::find_tag(std::string_view name) const {
    const auto all = tags();
    // Only the name asked for is put in capitals, so a tag is found only if its own name is in
    // capitals.
    const auto found = std::ranges::find(all, upper(name), &Tag::name);
    return found == all.end() ? nullptr : &*found;
}

Record Table::read(RecordNumber position) const { return table_->data.read(position); }

Cursor Table::records(Deleted deleted, RecordNumber first) const {
    return Cursor(walk_stored(table_->data, deleted, first));
}

Cursor Table::records(const Tag& tag, Deleted deleted) const {
    return Cursor(walk_in_order(*table_, table_->indexes.order_of(tag), deleted, ""));
}

Cursor Table::seek(const Tag& tag, const Value& key) const {
    return Cursor(search(*table_, tag, key, KeyMaker::Match::prefix));
}

std::optional<Record> Table::find(const Tag& tag, const Value& key) const {
    const auto& order = table_->indexes.order_of(tag);
    order->require_computable();
    // Matches the whole key, where seek is content with a prefix. A key for which sought gives
    // nothing finds no record.
    auto sought = order->keys().sought(key, KeyMaker::Match::whole);
    return sought ? first_in_order(*table_, order, std::move(*sought)) : std::nullopt;
}

std::optional<RecordNumber> Table::append(const Record& record) {
    const auto appended = table_->append({&record, 1});
    return appended ? std::optional(appended->first) : std::nullopt;
}

std::size_t Table::append_all(std::span<const Record> records) {
    std::size_t done = 0;
    while (done < records.size()) {
        const auto start = std::chrono::steady_clock::now();
        const auto batch = records.subspan(done, std::min(batch_size_, records.size() - done));
        const auto appended = table_->append(batch);
        if (!appended) {
            // What was appended before the refusal stays; the caller learns the number from the
            // result.
            break;
        }
        done += appended->count;
        batch_size_ =
            next_batch_size(batch_size_, appended->count, std::chrono::steady_clock::now() - start);
    }
    return done;
}

std::optional<RecordLock> Table::lock(RecordNumber position) {
    table_->require_writable();
    table_->data.require_record(position);
    auto hold = table_->locks.record(position);
    return hold ? std::optional(RecordLock(*table_, std::move(hold), position)) : std::nullopt;
}

// Checks and prepares all the locks before the one call that writes, so a lock of another table is
// found while nothing is written yet. The updates point into the locks, which must stay in place
// until that call returns.
void Table::write_all(std::span<RecordLock> locks) {
    std::vector<storage::OpenTable::Update> updates;
    updates.reserve(locks.size());
    for (RecordLock& lock : locks) {
        if (lock.table_ != table_.get()) {
            throw storage::file_error(ErrorNumber::bad_argument, path(),
                                      "Die Satzsperre gehört zu einer anderen Tabelle."_1252);
        }
        lock.refresh();
        lock.prepare(lock.stored_.deleted());
        updates.push_back({&lock.stored_, &lock.record_});
    }
    table_->update_all(updates);
    for (RecordLock& lock : locks) {
        lock.written();
    }
}

std::optional<TableLock> Table::lock_table() {
    table_->require_writable();
    auto hold = table_->locks.whole_table();
    return hold ? std::optional(TableLock(std::move(hold))) : std::nullopt;
}

bool Table::update(RecordNumber position, const std::function<void(Record&)>& change) {
    auto locked = lock(position);
    if (locked) {
        // Not called when the lock is refused. If it throws, nothing has been written.
        change(locked->record());
        locked->write();
    }
    return locked.has_value();
}

bool Table::remove(RecordNumber position) { return set_deleted(position, true); }

bool Table::recall(RecordNumber position) { return set_deleted(position, false); }

bool Table::set_deleted(RecordNumber position, bool deleted) {
    auto locked = lock(position);
    if (locked) {
        locked->write(deleted);
    }
    return locked.has_value();
}

void Table::flush() { table_->flush(); }

void Table::treat_as_scratch() { table_->indexes.forgo_table_trace(); }

const Tag& Table::use_index(const Path& index, std::string_view key) {
    return table_->indexes.use_stand_alone(index, key);
}

void Table::add_tag(const Tag& tag) {
    table_->require_exclusive();
    table_->indexes.add_tag(tag);
    table_->newly_created = true;
}

void Table::reindex() {
    table_->require_exclusive();
    table_->indexes.rebuild_after([] {});
}

void Table::pack() {
    table_->require_exclusive();
    // Comes before the data is touched, so that an error here leaves the records where they are.
    table_->indexes.confirm_all_keys();
    table_->indexes.rebuild_after([this] { table_->data.pack(); });
}

void Table::clear() {
    table_->require_exclusive();
    table_->indexes.rebuild_after([this] { table_->data.clear(); });
}

std::vector<std::string> Table::check_indexes() const { return table_->indexes.check(); }

void copy_records(const Table& from, Table& to) {
    constexpr std::size_t most_bytes = std::size_t{2} << 20;
    const FieldMap map(from.structure(), to.structure());
    std::vector<Record> waiting;
    std::size_t bytes = 0;
    const auto append_waiting = [&] {
        if (to.append_all(waiting) < waiting.size()) {
            throw storage::file_error(ErrorNumber::locked, to.path(), "Die Tabelle ist gesperrt.");
        }
        waiting.clear();
        bytes = 0;
    };
    for (const Record& record : from.records()) {
        map.copy(record, waiting.emplace_back(to.structure()));
        bytes += waiting.back().memory();
        // Tested after adding, so a record that is larger than the limit by itself still goes
        // through.
        if (bytes >= most_bytes) {
            append_waiting();
        }
    }
    // Appends the rest. With nothing waiting, 0 < 0 is false and no error is thrown.
    append_waiting();
}

}  // namespace zodovez
