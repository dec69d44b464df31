/*
 * Reads and writes tables of reserved numbers as whole lists, and handles the special row that
 * carries a stamp where others carry a station's id. Whoever wants only real numbers passes what
 * read_reservations gives through without_holding.
 */
#include "synchronisation/numbers/reservations.h"

#include <algorithm>

#include "platform/file_system.h"
#include "synchronisation/record_batch.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {

namespace {

bool is_holding_row(const Reservation& row) { return row.dbbereich.empty() && row.nummer.empty(); }

}  // namespace

Reservation holding_row(Stamp sending) { return {std::to_string(sending), "", ""}; }

Stamp holding_of(std::span<const Reservation> rows) {
    const auto found = std::ranges::find_if(rows, is_holding_row);
    return found == rows.end() ? no_stamp : parse_stamp(found->stkennung);
}

std::vector<Reservation> without_holding(std::vector<Reservation> rows) {
    std::erase_if(rows, is_holding_row);
    return rows;
}

std::vector<Reservation> read_reservations(const Path& file) {
    const Table table = Table::open(file, Access::read_only);
    const Field& station = table.field("STKENNUNG");
    const Field& range = table.field("DBBEREICH");
    const Field& number = table.field("NUMMER");
    std::vector<Reservation> rows;
    // Normalising here lets rows from different tables be compared field by field, in sets and as
    // keys.
    for (const Record& row : table.records()) {
        rows.push_back({normalised(row.text(station)), normalised(row.text(range)),
                        normalised(row.text(number))});
    }
    return rows;
}

void write_reservations(const Path& file, std::span<const Reservation> rows) {
    const Path beside = file.with_extension(".NEU");
    {
        // The block closes the batch and then the table before the rename. TANRET.DBF is built as
        // TANRET.NEU in the same folder, so a failure up to here leaves the old table as it was.
        Table table = Table::create(
            beside,
            {Field::text("STKENNUNG", 21), Field::text("DBBEREICH", 3), Field::text("NUMMER", 6)});
        RecordBatch batch(table);
        for (const Reservation& row : rows) {
            Record record = table.blank_record();
            record.set_text("STKENNUNG", row.stkennung);
            record.set_text("DBBEREICH", row.dbbereich);
            record.set_text("NUMMER", row.nummer);
            batch.add(std::move(record));
        }
        batch.finish();
        table.flush();
    }
    // Flushing the folder afterwards puts the rename itself on the disk.
    platform::rename(beside, file);
    platform::flush_folder(file.parent());
}

}  // namespace zodovez::synchronisation
