/*
 * Turns a refused append, update or removal, which the table reports by an empty or false result,
 * into a thrown `locked` error that names the table's file, so that a normal return means the
 * table took the write.
 */
#include "table/rows.h"

#include "base/error.h"
#include "base/text.h"

namespace zodovez {
namespace {

Error locked(const Table& table) {
    return {ErrorNumber::locked, concat("Die Datei '", table.path().text(), "' ist gesperrt.")};
}

}  // namespace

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

}  // namespace zodovez
