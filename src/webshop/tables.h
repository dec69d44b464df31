#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/context.h"
#include "table/rows.h"
#include "table/table.h"

// The invoicing application's tables that orderpost works with. It makes none of them.

namespace zodovez::webshop {

inline constexpr std::string_view setup1dbf = "SHOP\\DATEN\\SETUP1.DBF";
inline constexpr std::string_view setup2dbf = "SHOP\\DATEN\\SETUP2.DBF";
inline constexpr std::string_view orderdbf = "SHOP\\DATEN\\ORDER.DBF";
inline constexpr std::string_view archive_table = "SHOP\\DATEN\\MAILIN.DBF";
inline constexpr std::string_view article_table = "DATEN\\DATA003.DBF";
inline constexpr std::string_view address_table = "DATEN\\DEMO.DBF";

/// The first row that is not deleted, or a blank one.
Record first_row(const Table& table);

/// Whether the order still waits to be booked.
bool is_new_order(const Record& order);

/// Sixteen hexadecimal digits by which a row is known again: FNV-1a over these fields.
std::string fingerprint(const Record& row, std::initializer_list<std::string_view> fields);
/// That of an order's mail, which no step of the booking changes.
std::string fingerprint(const Record& order);

/// Puts a changed copy of a row in the place of that row, in one write.
void store_row(Table& table, const Record& row);

/// Packs a table that has deleted rows. A failure is only logged, as such rows are hidden anyway.
void pack_if_needed(Context& context, Table& table);

}  // namespace zodovez::webshop
