/*
 * Fills the group work tables from S and R lines and turns them into lookups by code. read_groups
 * is the shared loop, and datanorm_r uses its callback to add a computed number to each record.
 * ProductGroups and DiscountGroups copy their table into a map when constructed, so groups
 * appended later do not reach an existing object. Both walk the table by its first tag, so the
 * index must exist by then.
 */
#include "datanorm/reading/groups.h"

#include <functional>

#include "base/decimal.h"
#include "base/text.h"
#include "datanorm/reading/lines.h"
#include "datanorm/reading/work_table.h"

namespace zodovez::datanorm {
namespace {

constexpr std::size_t longest_line = 64 * 1024;

/// Appends a record for each data line of that kind, and lets `complete` add to it.
void read_groups(Table& table, const FileHeader& file, char kind,
                 const std::function<void(Record&)>& complete) {
    Appender groups(table);
    LineReader reader(file.datei, longest_line);
    reader.next();
    for (std::size_t number = 2; number < file.saetze; ++number) {
        const std::string line = from_cp850(reader.next().value_or(""));
        if (kind_of(line) == kind) {
            Record& group = groups.add();
            store_fields(group, after(line, ";"));
            complete(group);
        }
    }
    groups.finish();
}

}  // namespace

GroupLayout dataw_layout() {
    return {"DATAW",
            {Field::text("HGRUPPE", 3), Field::text("WGRUPPE", 10), Field::text("WBEZEICH", 80)},
            "HGRUPPE"};
}

GroupLayout datar_layout() {
    return {"DATAR",
            {Field::text("RGRUPPE", 4), Field::text("RKENN", 1), Field::text("RRABATT", 4),
             Field::text("RBEZ", 40), Field::number("WERT", 6, 3)},
            "RGRUPPE"};
}

void datanorm_s(Table& dataw, const FileHeader& file) {
    read_groups(dataw, file, 'S', [](Record&) {});
}

void datanorm_r(Table& datar, const FileHeader& file) {
    read_groups(datar, file, 'R', [](Record& group) {
        // The divisor places the decimals: "1550" becomes 15.5 percent for kind 1, "0850" the
        // factor 0.85 for kind 2.
        const double divisor = group.raw("RKENN") == "2" ? 1000 : 100;
        group.set_number("WERT", leading_number(group.raw("RRABATT")) / divisor);
    });
}

Cursor in_code_order(const Table& groups) { return groups.records(groups.tags().front()); }

ProductGroups::ProductGroups(const Table& dataw) {
    for (const Record& group : in_code_order(dataw)) {
        names_.try_emplace(group.trimmed("HGRUPPE"), group.trimmed("WBEZEICH"));
    }
    // Without an entry for blank codes, an article that names no group gets an empty name.
    names_.erase("");
}

std::string ProductGroups::dn_artgruppe(std::string_view code) const {
    const std::string key(trim(code));
    const auto found = names_.find(key);
    return found != names_.end() ? found->second : key;
}

DiscountGroups::DiscountGroups(const Table& datar) {
    for (const Record& group : in_code_order(datar)) {
        discounts_.try_emplace(group.trimmed("RGRUPPE"),
                               Discount{group.text("RKENN"), group.number("WERT")});
    }
    discounts_.erase("");
}

double DiscountGroups::dn_rabatt(double price, std::string_view group) const {
    const auto found = discounts_.find(std::string(trim(group)));
    if (found == discounts_.end()) {
        return price;
    }
    const auto& [kind, value] = found->second;
    // At a price of 200, kind 1 with 15.5 gives 169, kind 2 with 0.85 gives 170, and another kind
    // with 2.5 gives 202.5.
    if (kind == "1") {
        return price - price * value / 100;
    }
    return kind == "2" ? price * value : price + value;
}

}  // namespace zodovez::datanorm
