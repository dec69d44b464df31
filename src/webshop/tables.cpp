/*
 * Finds, identifies, stores and packs rows for the code that works on the invoicing tables.
 */
#include "webshop/tables.h"

#include <fmt/format.h>

#include <cstdint>

namespace zodovez::webshop {
namespace {

bool has_deleted_rows(const Table& table) {
    // The walk must ask for deleted rows, since the default one, as in first_row, passes over
    // them.
    for (const Record& row : table.records(Deleted::shown)) {
        if (row.deleted()) {
            return true;
        }
    }
    return false;
}

}  // namespace

Record first_row(const Table& table) {
    const Cursor rows = table.records();
    return rows.at_end() ? table.blank_record() : rows.record();
}

bool is_new_order(const Record& order) { return order.trimmed("STATUS").empty(); }

std::string fingerprint(const Record& row, std::initializer_list<std::string_view> fields) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const std::string_view field : fields) {
        for (const char c : row.text(field)) {
            // Without the cast, a character above 127 could be negative and would flip the upper
            // bits of the hash too.
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
        }
    }
    return fmt::format("{:016X}", hash);
}

std::string fingerprint(const Record& order) { return fingerprint(order, {"MAILINHALT"}); }

void store_row(Table& table, const Record& row) {
    // The copy brings its own position, so it must come from this table; all its fields replace
    // the stored ones.
    update_row(table, row.position(), [&](Record& stored) { stored = row; });
}

void pack_if_needed(Context& context, Table& table) {
    if (has_deleted_rows(table)) {
        attempt(context, [&] { table.pack(); });
    }
}

}  // namespace zodovez::webshop
