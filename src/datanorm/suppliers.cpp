/*
 * Copies the supplier table into plain structures, record by record, in the order of its second
 * tag, or in stored order when there are fewer than two tags.
 */
#include "datanorm/suppliers.h"

#include "base/text.h"

namespace zodovez::datanorm {
namespace {

Supplier supplier_of(const Record& record) {
    const auto text = [&](std::string_view name) {
        // A field the table lacks gives an empty string, so tables with fewer fields can still be
        // read.
        const Field* field = record.structure().find(name);
        return field != nullptr ? std::string(trim_right(record.text(*field))) : "";
    };
    return {text("LIEFERNR"), text("FIRMA"), text("ABTEILUNG"), text("ANREDE"),   text("TITEL"),
            text("VORNAME"),  text("NAME"),  text("STRASSE"),   text("POSTFACH"), text("POSTFPLZ"),
            text("LAND"),     text("PLZ"),   text("ORT")};
}

}  // namespace

std::vector<Supplier> suppliers_of(const Table& data004) {
    const auto tags = data004.tags();
    std::vector<Supplier> suppliers;
    for (const Record& record : tags.size() > 1 ? data004.records(tags[1]) : data004.records()) {
        suppliers.push_back(supplier_of(record));
    }
    return suppliers;
}

}  // namespace zodovez::datanorm
