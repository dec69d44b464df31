/*
 * Builds the tables and records that the table tests use, and reads back what they compare.
 * create_parts makes an empty table and part a record that fits it, while positions_of turns a
 * walk into a list. The other helpers work on the files themselves, so that tests can compare
 * bytes or overwrite them in place.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/expect_error.h"
#include "support/folders.h"
#include "table/table.h"

namespace zodovez::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Positions = std::vector<RecordNumber>;

// Takes the cursor by value and uses it up, so callers pass a temporary or move theirs in.
inline Positions positions_of(Cursor cursor) {
    Positions positions;
    for (const Record& record : cursor) {
        positions.push_back(record.position());
    }
    return positions;
}

/// Copies a table with its files into `folder`, and gives the copy's path.
inline Path copy_table(const Path& table, const Path& folder) {
    for (const Path& file : files_of_table(table)) {
        platform::write_file(folder / file.name(), platform::read_file(file));
    }
    return folder / table.name();
}

inline Path office_table(std::string_view name) {
    return fixture(concat("tables\\office\\DATEN\\", name, ".DBF"));
}

// Gives one string per file, so two results are equal only if the files agree in number and bytes.
inline std::vector<std::string> contents_of(const Path& table) {
    std::vector<std::string> contents;
    for (const Path& file : files_of_table(table)) {
        contents.push_back(platform::read_file(file));
    }
    return contents;
}

inline std::vector<std::string> names_in(const Path& folder) {
    std::vector<std::string> names;
    for (const Path& file : platform::list_files(folder)) {
        names.push_back(file.name());
    }
    return names;
}

// Opens the file for shared access beside any table that has it open. Bytes are replaced and not
// inserted.
inline void patch(const Path& file, std::size_t offset, std::string_view bytes) {
    platform::File::open(file, Access::shared).write(offset, bytes);
}

/// Overwrites the first `text` in the file.
inline void patch(const Path& file, std::string_view text, std::string_view bytes) {
    // `text` must occur in the file, as the result of find is used unchecked.
    patch(file, platform::read_file(file).find(text), bytes);
}

/// A small table with a memo and, where asked for, three tags.
inline Table create_parts(const Path& path, bool with_tags = true) {
    Table table = Table::create(
        path, {Field::text("NR", 12), Field::number("PREIS", 8, 2), Field::memo("NOTIZ")});
    if (with_tags) {
        table.add_tag({"NR", "NR"});
        // The empty filter admits all records; the last value makes the tag descending.
        table.add_tag({"PREIS", "PREIS", "", true});
        table.add_tag({"DA", "UPPER(NR)", ".NOT.DELETED()"});
    }
    return table;
}

// `table` supplies only the structure and must have the fields of create_parts. Nothing is stored
// until the caller appends the record.
inline Record part(const Table& table, std::string_view number, double price = 0,
                   std::string_view note = "") {
    Record record = table.blank_record();
    record.set_text("NR", number);
    record.set_number("PREIS", price);
    record.set_text("NOTIZ", note);
    return record;
}

}  // namespace zodovez::test
