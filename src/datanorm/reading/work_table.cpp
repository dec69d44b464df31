/*
 * Creates the scratch tables of an import and fills them in batches. A table is created first,
 * then filled through Appender, whose finish must be called at the end, or the records still
 * waiting are lost.
 */
#include "datanorm/reading/work_table.h"

#include <fmt/format.h>

#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::datanorm {
namespace {

constexpr std::size_t batch_size = 500;

Path index_of(const Table& table) { return table.path().with_extension(".NDX"); }

}  // namespace

Path work_folder(const Places& places) { return places.folder / "IMPORT"; }

Table create_work_table(const Places& places, std::string_view name, const Structure& structure) {
    Table table = Table::create(work_folder(places) / concat(name, ".DBF"), structure);
    // Each import makes them anew, so a power cut costs nothing that a flush would keep.
    table.treat_as_scratch();
    // An index file left from an earlier import would describe records that are gone.
    platform::remove_file(index_of(table));
    return table;
}

void index_work_table(Table& table, std::string_view key) { table.use_index(index_of(table), key); }

std::vector<Field> numbered_fields(std::initializer_list<int> widths) {
    std::vector<Field> fields;
    for (const int width : widths) {
        fields.push_back(Field::text(fmt::format("FELD{}", fields.size() + 1), width));
    }
    return fields;
}

void store_fields(Record& record, std::string_view line) {
    for (const Field& field : record.structure().fields()) {
        const std::size_t end = line.find(';');
        // Stops at the first field that is not text, and at a piece no ";" ends: "10;ab;cd" fills
        // two fields and leaves the third as it was.
        if (end == std::string_view::npos || field.type != FieldType::character) {
            return;
        }
        record.set_text(field, line.substr(0, end));
        line.remove_prefix(end + 1);
    }
}

Record& Appender::add() {
    // The full batch is written before a record is added, not after, so the newest one is still
    // waiting when take_back is called.
    if (waiting_ == batch_size) {
        finish();
    }
    if (waiting_ == batch_.size()) {
        batch_.push_back(blank_);
    }
    // Records are reused from batch to batch, so the blank wipes what the slot held before.
    return batch_[waiting_++] = blank_;
}

void Appender::finish() {
    const auto records = std::span(batch_).first(std::exchange(waiting_, 0));
    if (table_.append_all(records) != records.size()) {
        throw Error(ErrorNumber::locked, concat(table_.path().text(), " ist gesperrt"));
    }
}

}  // namespace zodovez::datanorm
