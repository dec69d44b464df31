#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "table/file_access.h"
#include "table/record.h"

namespace zodovez::storage {

/// A field that counts itself up, and where the header keeps its next value and its step.
struct Counter {
    std::size_t field_offset;
    std::size_t header_offset;
};

/// What the head of a DBF file says and never changes while the table is shared.
struct TableHeader {
    static constexpr std::size_t stamp_offset = 1;
    static constexpr std::size_t count_offset = 4;
    static constexpr std::size_t flags_offset = 28;
    static constexpr unsigned structural_index_flag = 0x01;

    Structure structure;
    std::size_t length = 0;
    unsigned flags = 0;
    /// False for the version with fields of variable length, which we only read.
    bool writable = true;
    std::vector<Counter> counters;
};

inline constexpr char end_mark = 0x1A;

/// Throws `table_damaged`.
TableHeader read_header(const File& file);

/// The whole content of a table without records, in the oldest version that has such fields.
/// Fields of the kinds that we only read become character and memo fields.
std::string empty_table_content(const Structure& structure);

/// Today's date and the count, as they stand at `stamp_offset`.
std::string header_stamp(RecordNumber count);

Error table_damage(const Path& file, std::string_view fault);

}  // namespace zodovez::storage
