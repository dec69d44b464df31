#include "table/open_table.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/staging.h"

namespace zodovez::storage {

OpenTable::~OpenTable() {
    try {
        if (indexes.waits_for_flush()) {
            flush();
        }
    } catch (const Error&) {
        // Then the next opener checks the tags.
    }
}

void OpenTable::flush() {
    if (data.access() == Access::read_only) {
        return;
    }
    indexes.flush([&] { data.flush(); });
    if (newly_created) {
        platform::flush_folder(data.path().parent());
        newly_created = false;
    }
}

void OpenTable::require_writable() const {
    if (data.access() == Access::read_only) {
        throw file_error(ErrorNumber::read_only, data.path(),
                         "Die Tabelle ist nur zum Lesen geöffnet."_1252);
    }
    if (!data.header().writable) {
        throw file_error(ErrorNumber::read_only, data.path(),
                         "Tabellen dieser Version können nur gelesen werden."_1252);
    }
    indexes.require_sound();
}

void OpenTable::require_exclusive() const {
    require_writable();
    if (data.access() != Access::exclusive) {
        throw file_error(ErrorNumber::bad_argument, data.path(),
                         "Die Tabelle muss exklusiv geöffnet sein."_1252);
    }
}

std::optional<OpenTable::Appended> OpenTable::append(std::span<const Record> records) {
    require_writable();
    indexes.confirm_all_keys();
    std::vector<Record> adapted;
    if (!std::ranges::all_of(records, [&](const Record& record) {
            return record.structure().same_layout(data.structure());
        })) {
        std::ranges::transform(records, std::back_inserter(adapted),
                               [&](const Record& record) { return data.adapted(record); });
        records = adapted;
    }
    indexes.arm();
    DataFile::Staging staging = data.stage(records);
    const std::size_t count = staging.count();
    records = records.first(count);
    // As much as possible is done before the locks are taken, which leaves others their turn.
    const bool counts_fields = !data.header().counters.empty();
    // The keys are made before the memos are stored, while the records still point to them
    // where their sources have them.
    const std::string unstored = counts_fields ? std::string(staging.bytes()) : std::string();
    const auto keys_with_counters = [&] {
        return indexes.keys_for_append(records, data.with_counted_fields(unstored).staged);
    };
    auto keys = counts_fields ? std::vector<KeyChange>()
                              : indexes.keys_for_append(records, staging.bytes());
    // Keys entered ahead of a write that does not come would be found in memory.
    const Forgoing unless_written(indexes);
    if (staging.has_memos()) {
        // The memos are stored outside the locks, so what refuses the write must be known first.
        // The counters are as they stand now; they are taken again below. The count is the one
        // last seen: it only places the new entries among equal keys.
        if (counts_fields) {
            std::vector<KeyChange> with_counters = keys_with_counters();
            indexes.decide(data.known_count() + 1, with_counters);
        } else {
            // The keys are made again only with the counters, so only these may go in at once.
            indexes.decide(data.known_count() + 1, keys, Indexes::Entering::ahead);
        }
    }
    std::string staged = data.store(std::move(staging));

    std::optional<TableLocks::Bytes> new_records;
    const auto header = locks.header();
    if (!header) {
        return std::nullopt;
    }
    const RecordNumber before = data.count_for_append();
    new_records = locks.new_records(before + 1, count);
    if (!new_records) {
        return std::nullopt;
    }
    DataFile::Counted counted{std::move(staged)};
    if (counts_fields) {
        counted = data.with_counted_fields(std::move(counted.staged));
        keys = keys_with_counters();
    }
    indexes.write(before + 1, keys, [&] {
        data.take_counted(counted);
        data.append(before, std::move(counted.staged));
    });
    return Appended{before + 1, count};
}

void OpenTable::update(Record& stored, const Record& changed) {
    require_writable();
    std::vector<KeyChange> keys = indexes.keys_for_update(stored, changed);
    indexes.arm();
    DataFile::Staging staging = data.stage_change(stored, changed);
    if (staging.has_memos()) {
        // The memos are stored outside the index's lock, so what refuses the write must be known
        // first.
        indexes.decide(stored.position(), keys);
    }
    const bool has_memos = staging.has_memos();
    std::string staged = data.store(std::move(staging));
    if (has_memos) {
        // The record is written in place, and must not point to memos that a power cut could take.
        data.flush_memos();
    }
    indexes.write(stored.position(), keys, [&] { data.write(stored.position(), staged); });
    data.load(stored, stored.position(), std::move(staged));
}

void OpenTable::write_in_runs(std::span<const Update> updates,
                              std::span<const std::string> staged) {
    std::vector<std::size_t> order(updates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(order, {}, [&](std::size_t i) { return updates[i].stored->position(); });
    std::string run;
    for (std::size_t at = 0; at < order.size();) {
        const RecordNumber first = updates[order[at]].stored->position();
        run.clear();
        std::size_t next = at;
        while (next < order.size() &&
               updates[order[next]].stored->position() == first + (next - at)) {
            run += staged[order[next++]];
        }
        data.write(first, run);
        at = next;
    }
}

void OpenTable::update_all(std::span<const Update> updates) {
    require_writable();
    std::vector<RecordNumber> positions;
    std::vector<KeyChange> keys;
    for (const Update& update : updates) {
        positions.push_back(update.stored->position());
        // Counted from record 0, so that each change names its record.
        for (KeyChange& key : indexes.keys_for_update(*update.stored, *update.changed)) {
            key.ordinal = update.stored->position();
            keys.push_back(std::move(key));
        }
    }
    std::ranges::sort(positions);
    if (std::ranges::adjacent_find(positions) != positions.end()) {
        throw file_error(ErrorNumber::bad_argument, data.path(),
                         "Ein Datensatz ist mehrfach gesperrt.");
    }
    indexes.arm();
    std::vector<DataFile::Staging> stagings;
    bool has_memos = false;
    for (const Update& update : updates) {
        stagings.push_back(data.stage_change(*update.stored, *update.changed));
        has_memos = has_memos || stagings.back().has_memos();
    }
    if (has_memos) {
        // The memos are stored outside the index's lock, so what refuses the write must be known
        // first.
        indexes.decide(0, keys);
    }
    std::vector<std::string> staged;
    for (DataFile::Staging& staging : stagings) {
        staged.push_back(data.store(std::move(staging)));
    }
    if (has_memos) {
        // The records are written in place, and must not point to memos that a power cut could
        // take.
        data.flush_memos();
    }
    indexes.write(0, keys, [&] { write_in_runs(updates, staged); });
    for (std::size_t i = 0; i < updates.size(); ++i) {
        data.load(*updates[i].stored, updates[i].stored->position(), staged[i]);
    }
}

}  // namespace zodovez::storage
