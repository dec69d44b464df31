#include "table/open_table.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"

namespace zodovez::storage {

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
    std::string staged = data.stage(records);
    const std::size_t count = staged.size() / data.structure().record_length();
    // As much as possible is done before the locks are taken, which leaves others their turn.
    const bool counts_fields = !data.header().counters.empty();
    auto keys = counts_fields ? std::vector<KeyChange>() : indexes.keys_for_append(staged);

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
    if (counts_fields) {
        staged = data.with_counted_fields(std::move(staged));
        keys = indexes.keys_for_append(staged);
    }
    indexes.write(before + 1, keys, [&] { data.append(before, std::move(staged)); });
    return Appended{before + 1, count};
}

Record OpenTable::update(const Record& stored, const Record& changed) {
    require_writable();
    const std::vector<KeyChange> keys = indexes.keys_for_update(stored, changed);
    const std::string staged = data.stage_change(stored, changed);
    indexes.write(stored.position(), keys, [&] { data.write(stored.position(), staged); });
    Record now = stored;
    data.load(now, stored.position(), staged);
    return now;
}

}  // namespace zodovez::storage
