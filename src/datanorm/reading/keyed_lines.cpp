/*
 * Scans the table once for runs of neighbouring records with the same key, then replays a key's
 * runs through one shared cursor.
 */
#include "datanorm/reading/keyed_lines.h"

#include "base/text.h"

namespace zodovez::datanorm {

KeyedLines::KeyedLines(const Table& table) : table_(table), cursor_(table.records()) {
    const Field& key_field = table.field("FELD3");
    std::string key;
    Run* run = nullptr;
    for (const Record& record : table.records()) {
        // A key that comes back after another one opens a further run: the keys A, A, B, A give A
        // two runs, of two records and of one.
        if (record.raw(key_field) != key) {
            key = record.raw(key_field);
            run = &runs_[std::string(trim_right(key))].emplace_back(Run{record.position()});
        }
        ++run->count;
    }
    runs_.erase("");
}

void KeyedLines::for_each(std::string_view key, const std::function<void(const Record&)>& visit) {
    const auto found = runs_.find(std::string(trim_right(key)));
    if (found == runs_.end()) {
        return;
    }
    for (const Run& run : found->second) {
        // When keys are asked for in stored order, the cursor already stands on the next run.
        if (cursor_.at_end() || cursor_.record().position() != run.first) {
            cursor_ = table_.records(Deleted::hidden, run.first);
        }
        for (RecordNumber line = 0; line < run.count; ++line, cursor_.next()) {
            visit(cursor_.record());
        }
    }
}

}  // namespace zodovez::datanorm
