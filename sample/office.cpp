#include "sample/office.h"

#include <fmt/format.h>

#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "sample/layouts.h"

namespace zodovez::sample {
namespace {

constexpr std::string_view settings =
    "[Zodovez]\r\n"
    "landabk=D\r\n"
    "waehrung=EUR\r\n"
    "natwaehrung=DM\r\n"
    "arteuro=.T.\r\n"
    "eurokurs=1,95583\r\n"
    "zuhaenden=z.Hd.\r\n"
    "zahlung01=Zahlbar innerhalb von 14 Tagen ohne Abzug\r\n"
    "zahlung02=Betrag dankend erhalten\r\n"
    "inianrede=Herr,Frau,Firma,\r\n"
    "inititel=Dr.,Prof.,\r\n"
    "inizahlweise=Rechnung,Nachnahme,Vorkasse,Lastschrift,\r\n"
    "inimwst=19,0 %,7,0 %,0,0 %,\r\n"
    "inieinheit=Stück,Paket,Meter,\r\n"_1252;

std::size_t record_count(std::string_view table, const OfficeSize& size) {
    return table == "DATA001"   ? size.customers
           : table == "DATA003" ? size.articles
           : table == "DATA004" ? size.suppliers
                                : size.documents;
}

/// The date field whose name and value lead to a document's line items; null in other tables.
const Field* document_date(const Structure& structure) {
    const Field& second = structure.fields()[1];
    return second.name.ends_with("EDATUM") ? &second : nullptr;
}

void fill(Table& table, std::size_t count) {
    std::vector<Record> batch;
    for (std::size_t ordinal = 0; ordinal < count; ++ordinal) {
        batch.push_back(invented_record(table, ordinal));
        if (batch.size() == 1000 || ordinal + 1 == count) {
            table.append_all(batch);
            batch.clear();
        }
    }
}

Table create_filled(const Path& folder, std::string_view name, std::size_t count) {
    const Layout layout = layout_of(name);
    platform::make_folders(folder / "DATEN");
    Table table = Table::create(folder / "DATEN" / concat(name, ".DBF"), layout.structure);
    fill(table, count);
    for (const Tag& tag : layout.tags) {
        table.add_tag(tag);
    }
    return table;
}

}  // namespace

void make_office(const Path& folder, const OfficeSize& size) {
    for (const std::string_view name : table_names) {
        const Table table = create_filled(folder, name, record_count(name, size));
        if (document_date(table.structure()) != nullptr) {
            for (const Record& document : table.records()) {
                write_line_items(folder, document, 3);
            }
        }
    }
    platform::write_file(folder / "JOXFAKT.INI", settings);
}

Table create_table(const Path& folder, std::string_view name) {
    return create_filled(folder, name, 0);
}

Path write_line_items(const Path& folder, const Record& document, std::size_t lines) {
    const Field& date_field = *document_date(document.structure());
    const Date date = document.date(date_field);
    const Path path = folder / fmt::format("DATEN\\{}{}\\{:02}\\F{:0>6}.DAT",
                                           date_field.name.substr(0, 4), date.year(), date.month(),
                                           document.trimmed(document.structure().fields().front()));
    platform::make_folders(path.parent());
    Table items = Table::create(path, line_item_structure());
    for (std::size_t line = 0; line < lines; ++line) {
        Record item = invented_record(items, line);
        item.set_number("POSITION", static_cast<double>(line + 1));
        items.append(item);
    }
    return path;
}

}  // namespace zodovez::sample
