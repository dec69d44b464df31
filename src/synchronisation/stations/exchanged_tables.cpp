/*
 * Finds the description of an exchanged table, opens its live counterpart in DATEN and keeps
 * ordered lists of table names. Names are compared exactly; TableList's parsing constructor
 * normalises them, while add and has take them as they come.
 */
#include "synchronisation/stations/exchanged_tables.h"

#include <algorithm>

namespace zodovez::synchronisation {

const ExchangedTable* find_exchanged_table(std::string_view name) {
    const auto found = std::ranges::find(exchanged_tables, name, &ExchangedTable::name);
    // The pointer leads into the constant array, so it stays valid as long as the program runs.
    return found == exchanged_tables.end() ? nullptr : &*found;
}

Path live_table_path(const Places& places, const ExchangedTable& table) {
    return places.folder / "DATEN" / table.file_name();
}

std::optional<Table> open_live_table(Context& context, const ExchangedTable& table, Access access) {
    std::optional<Table> opened;
    attempt(context, [&] {
        Table live = Table::open(live_table_path(context, table), access);
        // Thrown inside attempt, so a missing index ends like a failed opening.
        if (live.tags().empty()) {
            throw Error(ErrorNumber::index_damaged,
                        concat("Die Datei '", live.path().text(), "' hat keinen Index."));
        }
        opened = std::move(live);
    });
    return opened;
}

TableList::TableList(std::string_view text) {
    // " data010;;DATA010" becomes the single entry "DATA010".
    for (const std::string_view name : split(text, ";")) {
        if (!is_blank(name)) {
            add(normalised(name));
        }
    }
}

void TableList::add(std::string_view name) {
    if (!has(name)) {
        names_.emplace_back(name);
    }
}

void TableList::add(const TableList& others) {
    for (const std::string& name : others.names_) {
        add(name);
    }
}

bool TableList::has(std::string_view name) const {
    return std::ranges::find(names_, name) != names_.end();
}

}  // namespace zodovez::synchronisation
