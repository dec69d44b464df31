#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/path.h"
#include "table/table.h"

// Stands in for the invoicing application: makes its program folder, with invented data.

namespace zodovez::sample {

inline constexpr std::array<std::string_view, 13> table_names = {
    "DATA001", "DATA003", "DATA004", "DATA007", "DATA010", "DATA011", "DATA012",
    "DATA013", "DATA014", "DATA015", "DATA215", "DATA216", "DATA300"};

struct OfficeSize {
    std::size_t customers = 20;
    std::size_t articles = 30;
    std::size_t suppliers = 5;
    /// Of each of the other ten tables. Every document has a line-item file.
    std::size_t documents = 4;

    static OfficeSize empty() { return {0, 0, 0, 0}; }
};

/// Makes JOXFAKT.INI and `DATEN` with the thirteen tables, their tags and line-item files. The same
/// size gives the same records and ids, so two such folders are in step.
void make_office(const Path& folder, const OfficeSize& size = {});

/// Creates one of the thirteen tables in `folder`'s `DATEN`, empty and with its tags.
Table create_table(const Path& folder, std::string_view name);

/// The `ordinal`-th invented record of one of the thirteen tables, counted from 0. Each has a key
/// number and an id of its own.
Record invented_record(const Table& table, std::size_t ordinal);

/// Writes the line-item file of a record of DATA007, DATA010, DATA011 or DATA012 and gives its
/// path.
Path write_line_items(const Path& folder, const Record& document, std::size_t lines);

}  // namespace zodovez::sample
