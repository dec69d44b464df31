#include "webshop/tables.h"

#include "base/error.h"
#include "base/text.h"

namespace zodovez::webshop {
namespace {

Error locked(const Table& table) {
    return {ErrorNumber::locked, concat("Die Datei '", table.path().text(), "' ist gesperrt.")};
}

bool has_deleted_rows(const Table& table) {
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

void append_row(Table& table, const Record& row) {
    if (!table.append(row)) {
        throw locked(table);
    }
}

void update_row(Table& table, RecordNumber position, const std::function<void(Record&)>& change) {
    if (!table.update(position, change)) {
        throw locked(table);
    }
}

void remove_row(Table& table, RecordNumber position) {
    if (!table.remove(position)) {
        throw locked(table);
    }
}

void store_row(Table& table, const Record& row) {
    update_row(table, row.position(), [&](Record& stored) { stored = row; });
}

void pack_if_needed(Context& context, Table& table) {
    if (has_deleted_rows(table)) {
        attempt(context, [&] { table.pack(); });
    }
}

}  // namespace zodovez::webshop
