#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/table.h"

namespace zodovez::datanorm {

/// Finds the records of DATA_T or DATA_D by their key in FELD3.
///
/// Suppliers write the lines of a text one after the other, and mostly the texts in the order of
/// the articles. Reading such runs in stored order is several times faster than a search through
/// the index file, which fetches record by record.
class KeyedLines {
public:
    /// The table must stay open and unchanged.
    explicit KeyedLines(const Table& table);

    /// Visits the key's records in the order of the file. A blank key has none.
    void for_each(std::string_view key, const std::function<void(const Record&)>& visit);

private:
    struct Run {
        RecordNumber first = 0;
        RecordNumber count = 0;
    };

    const Table& table_;
    std::unordered_map<std::string, std::vector<Run>> runs_;
    Cursor cursor_;
};

}  // namespace zodovez::datanorm
