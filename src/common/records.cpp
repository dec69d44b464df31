/*
 * Finds a record by its key number through the table's first index tag, and compares two records
 * field by field.
 */
#include "common/records.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace zodovez {

std::optional<RecordNumber> exist_nummer_in_db(const Table& table, std::string_view number) {
    if (table.tags().empty()) {
        throw Error(ErrorNumber::index_damaged,
                    concat("Die Datenbank '", table.path().text(), "' hat keinen Index."));
    }
    const Tag& tag = table.tags().front();
    const Field& key = table.field(tag.name);
    const std::string wanted = upper(trim(number));
    for (const Record& record : table.seek(tag, wanted)) {
        // The comparison decides, not the seek: a record counts only if its whole trimmed key
        // equals the wanted one, whatever its case.
        if (upper(record.trimmed(key)) == wanted) {
            return record.position();
        }
    }
    return std::nullopt;
}

bool check_scatter_change(const Record& stored, const Record& edited) {
    return std::ranges::any_of(stored.structure().fields(), [&](const Field& field) {
        // Looked up by name, so the two records need not have their fields in the same order.
        return stored.value(field) != edited.value(field.name);
    });
}

}  // namespace zodovez
