#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "common/context.h"
#include "table/table.h"

namespace zodovez::synchronisation {

/// All that the programs know about one of the invoicing application's tables.
struct ExchangedTable {
    std::string_view name;     ///< "DATA010"
    std::string_view caption;  ///< of its page in the settings dialog
    int page = 0;              ///< the place of that page among the table pages, from 1
    std::string_view key_field;
    /// Only of documents with line items: it names the folder of their files.
    std::string_view date_field{};
    bool number_range = false;  ///< the head office can reserve its numbers for a station
    bool booked_scan = false;   ///< a station can send booked records only
    bool booked_merge = false;  ///< a side can take booked records only
    bool stock = false;         ///< a side can keep its own `stock_fields`

    /// "010"
    constexpr std::string_view digits() const { return name.substr(4); }
    /// "DATA010.DBF"
    std::string file_name() const { return concat(name, ".DBF"); }
};

/// In the order in which they are always handled.
// clang-format off
inline constexpr std::array<ExchangedTable, 13> exchanged_tables{{
    {.name = "DATA001", .caption = "Kunden", .page = 1, .key_field = "KUNDNR",
     .number_range = true},
    {.name = "DATA003", .caption = "Artikel", .page = 3, .key_field = "ARTNR",
     .number_range = true, .stock = true},
    {.name = "DATA004", .caption = "Lieferanten", .page = 2, .key_field = "LIEFERNR",
     .number_range = true},
    {.name = "DATA007", .caption = "Angebote", .page = 4, .key_field = "ANGEBOTNR",
     .date_field = "ANGEDATUM", .number_range = true},
    {.name = "DATA010", .caption = "Aufträge"_1252, .page = 5, .key_field = "AUFTRAGNR",
     .date_field = "AUFEDATUM", .number_range = true, .booked_scan = true, .booked_merge = true},
    {.name = "DATA011", .caption = "Rechnungen", .page = 6, .key_field = "RECHNUNGNR",
     .date_field = "RECEDATUM", .number_range = true, .booked_scan = true, .booked_merge = true},
    {.name = "DATA012", .caption = "Bestellungen", .page = 8, .key_field = "BESTELLNR",
     .date_field = "BESEDATUM", .number_range = true, .booked_scan = true, .booked_merge = true},
    {.name = "DATA013", .caption = "Reklamationen", .page = 11, .key_field = "REKLAMNR",
     .number_range = true},
    {.name = "DATA014", .caption = "Seriennummern", .page = 12, .key_field = "SNR"},
    {.name = "DATA015", .caption = "Gerätepass"_1252, .page = 13, .key_field = "SNR"},
    {.name = "DATA215", .caption = "Offene Posten", .page = 7, .key_field = "RECHNUNGNR"},
    {.name = "DATA216", .caption = "Kassenbuch", .page = 9, .key_field = "EINMALID"},
    {.name = "DATA300", .caption = "Kosten", .page = 10, .key_field = "KOSTENNR",
     .number_range = true, .booked_merge = true},
}};
// clang-format on

inline constexpr std::array<std::string_view, 6> stock_fields = {
    "MINBESTAND", "MAXBESTAND", "MENGE", "RESMENGE", "BESTAND", "LIEFERUNG"};

/// Null for a name, in capitals, that is none of the thirteen.
const ExchangedTable* find_exchanged_table(std::string_view name);

/// The invoicing application's own table, in DATEN.
Path live_table_path(const Places& places, const ExchangedTable& table);

/// Opens it with its index. Nothing, after a log entry, when that fails or it has no index.
std::optional<Table> open_live_table(Context& context, const ExchangedTable& table, Access access);

/// Ids, key numbers, table names and addresses are compared in this form: trimmed, in capitals.
inline std::string normalised(std::string_view text) { return upper(trim(text)); }

/// Table names in an order, each once. A memo holds them joined by ";".
class TableList {
public:
    TableList() = default;
    explicit TableList(std::string_view text);

    /// Appends those that the list does not hold yet.
    void add(std::string_view name);
    void add(const TableList& others);

    bool has(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }
    std::string text() const { return join(names_, ";"); }

private:
    std::vector<std::string> names_;
};

}  // namespace zodovez::synchronisation
