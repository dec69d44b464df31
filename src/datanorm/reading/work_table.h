#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::datanorm {

/// The folder IMPORT.
Path work_folder(const Places& places);

/// An empty table of that name in the work folder, in place of an old one and its index file.
Table create_work_table(const Places& places, std::string_view name, const Structure& structure);

/// Gives a work table its index file, which is then its only tag.
void index_work_table(Table& table, std::string_view key);

/// The key of a work table that needs no order: empty for every value.
inline std::string stindex(const Value& /*anything*/) { return {}; }

/// Character fields FELD1, FELD2 and so on, of these widths.
std::vector<Field> numbered_fields(std::initializer_list<int> widths);

/// Puts the fields of a line into the record's character fields, one by one from the front.
void store_fields(Record& record, std::string_view line);

/// Fills a table that is open exclusively, many records at a time.
class Appender {
public:
    explicit Appender(Table& table) : table_(table), blank_(table.blank_record()) {}

    /// A blank record to fill, valid until the next call.
    Record& add();
    /// Forgets the record that was added last.
    void take_back() { --waiting_; }
    /// Writes the records that still wait.
    void finish();

private:
    Table& table_;
    Record blank_;
    std::vector<Record> batch_;
    std::size_t waiting_ = 0;
};

}  // namespace zodovez::datanorm
