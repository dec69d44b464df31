/*
 * Keeps the import settings of suppliers as records of a DBF table and translates between a record
 * and SupplierSettings. for_each_setting is the one list that pairs settings with field names;
 * settings_of and put both run over it, so that reading and writing stay in step. SettingsTable
 * works on one supplier at a time: open comes first, then choose, and store writes to the position
 * that choose has found. An append or update that does not succeed ends in an Error.
 */
#include "datanorm/prices/supplier_settings.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::datanorm {
namespace {

constexpr std::array all_blocks = {list_block, net_block, guide_block};
constexpr int supplier_number_width = 6;

/// "AF1" for the first block, the column "F" and the first row.
std::string field_name(Block block, std::string_view column, std::size_t row) {
    // The letters follow the order of Block, and rows count from 0 here but from 1 in the names:
    // guide_block, "BI" and row 1 give "CBI2".
    return fmt::format("{}{}{}", "ABC"[block], column, row + 1);
}

Structure settings_structure() {
    std::vector<Field> fields;
    for (const Block block : all_blocks) {
        // The loops fix the order of the fields in a new table: for each block 4 * 8 rule fields
        // and two examples, which makes 3 * 34 = 102, followed by the 14 below. The settings are
        // found by name and do not depend on that order.
        for (const std::string_view column : {"F", "R", "S", "W"}) {
            for (std::size_t row = 0; row < price_fields.size(); ++row) {
                const std::string name = field_name(block, column, row);
                fields.push_back(column == "W" ? Field::number(name, 10, 2)
                                               : Field::text(name, 20));
            }
        }
        fields.push_back(Field::number(field_name(block, "BI", 0), 10, 2));
        fields.push_back(Field::number(field_name(block, "BI", 1), 10, 2));
    }
    fields.insert(
        fields.end(),
        {Field::text("LIEFERNR", supplier_number_width), Field::number("KURZTEXT", 1),
         Field::logical("NOTIZEN"), Field::logical("AUFSTOCK"), Field::number("STELLEN", 2),
         Field::logical("KUERZEL"), Field::number("VOR", 1), Field::text("PRAEFIX", 5),
         Field::number("MWST", 5, 2), Field::text("LAGERORT", 25), Field::logical("NEUIMPORT"),
         Field::logical("LAGERARTIK"), Field::logical("BESTAND"), Field::number("AUSIMPORT", 1)});
    return Structure(std::move(fields));
}

/// Hands each setting to `visit` with the name of its field.
template <class Settings, class Visit>
void for_each_setting(Settings& settings, Visit visit) {
    // Each name used here has to exist in settings_structure. LIEFERNR is not visited, so put
    // leaves the supplier number of a record alone.
    for (const Block block : all_blocks) {
        auto& rules = settings.blocks[block].rules;
        for (std::size_t row = 0; row < rules.size(); ++row) {
            visit(field_name(block, "S", row), rules[row].kind);
            visit(field_name(block, "R", row), rules[row].rechenart);
            visit(field_name(block, "W", row), rules[row].wert);
            visit(field_name(block, "F", row), rules[row].operant);
        }
        visit(field_name(block, "BI", 0), settings.blocks[block].example1);
        visit(field_name(block, "BI", 1), settings.blocks[block].example2);
    }
    visit("KURZTEXT", settings.kurztext);
    visit("NOTIZEN", settings.notizen);
    visit("AUFSTOCK", settings.aufstock);
    visit("STELLEN", settings.stellen);
    visit("KUERZEL", settings.kuerzel);
    visit("VOR", settings.vor);
    visit("PRAEFIX", settings.praefix);
    visit("MWST", settings.mwst);
    visit("LAGERORT", settings.lagerort);
    visit("NEUIMPORT", settings.neuimport);
    visit("LAGERARTIK", settings.lagerartik);
    visit("BESTAND", settings.bestand);
    visit("AUSIMPORT", settings.ausimport);
}

SupplierSettings settings_of(const Record& record) {
    SupplierSettings settings;
    for_each_setting(settings, [&]<class Type>(FieldKey field, Type& setting) {
        // The type of the setting decides how its field is read. The last branch serves int,
        // double and Treatment, which is stored as its number: 3 becomes Treatment::overwrite.
        if constexpr (std::is_same_v<Type, std::string>) {
            setting = record.trimmed(field);
        } else if constexpr (std::is_same_v<Type, bool>) {
            setting = record.logical(field);
        } else {
            setting = static_cast<Type>(record.number(field));
        }
    });
    return settings;
}

void put(Record& record, const SupplierSettings& settings) {
    for_each_setting(settings, [&]<class Type>(FieldKey field, const Type& setting) {
        if constexpr (std::is_same_v<Type, std::string> || std::is_same_v<Type, bool>) {
            record.set_value(field, setting);
        } else {
            // The cast is needed for Treatment, as a scoped enumeration does not convert to a
            // number by itself.
            record.set_number(field, static_cast<double>(setting));
        }
    });
}

Rule rule(std::string_view kind, std::string_view rechenart = "", double wert = 0,
          std::string_view operant = "") {
    return {std::string(kind), std::string(rechenart), wert, std::string(operant)};
}

/// The blocks for list and for net prices differ only in that the second names no operant.
RuleBlock dealer_block(std::string_view operant) {
    // The rows follow price_fields. With percent as the operant, the example prices 100 and 75
    // give a KALKUPREIS of 75 + 2.25 = 77.25 and 95, 90, 85 and 80 for VKNETTO2 to VKNETTO5.
    return {
        {rule(listenpreis), rule(nettopreis), rule(nettopreis, addition, 3, operant),
         rule(listenpreis), rule(listenpreis, subtraktion, 5, operant),
         rule(listenpreis, subtraktion, 10, operant), rule(listenpreis, subtraktion, 15, operant),
         rule(listenpreis, subtraktion, 20, operant)},
        100,
        75};
}

RuleBlock guide_price_block() {
    const auto plus = [](double percent) { return rule(richtpreis, addition, percent, prozent); };
    return {{plus(20), rule(richtpreis), plus(3), rule(richtpreis, "", 25, prozent), plus(20),
             plus(15), plus(10), plus(5)},
            100,
            75};
}

Error locked(const Table& table) {
    return {ErrorNumber::locked, concat(table.path().text(), " ist gesperrt")};
}

}  // namespace

SupplierSettings neu_setup() {
    // Members that are not named keep the initial values of SupplierSettings, so article numbers
    // are neither filled up nor given a prefix at first.
    return {.blocks = {dealer_block(prozent), dealer_block(""), guide_price_block()},
            .kurztext = 2,
            .notizen = true,
            .mwst = 16,
            .bestand = true,
            .ausimport = Treatment::leave};
}

std::optional<SettingsTable> SettingsTable::open(const Places& places) {
    auto table = Table::open_or_create(places.folder / "DATEN\\LFTSET.DBF", settings_structure(),
                                       Access::exclusive);
    if (!table) {
        return std::nullopt;
    }
    SettingsTable settings(std::move(*table));
    // A new table gets a first record with the defaults under an empty supplier number, which
    // choose finds when it is called with an empty text.
    if (settings.table_.record_count() == 0) {
        settings.append_defaults("");
    }
    return settings;
}

RecordNumber SettingsTable::append_defaults(std::string_view liefernr) {
    Record record = table_.blank_record();
    put(record, neu_setup());
    record.set_text("LIEFERNR", liefernr);
    const auto position = table_.append(record);
    if (!position) {
        throw locked(table_);
    }
    table_.flush();
    return *position;
}

void SettingsTable::choose(std::string_view liefernr) {
    // The number is cut to the width of its field before the search. A longer one could not equal
    // any stored number, and each call would append another record: "12345678" has to be looked up
    // as "123456". The outer trim removes blanks that the cut can leave at the end.
    const std::string_view number = trim(trim(liefernr).substr(0, supplier_number_width));
    Cursor cursor = table_.records();
    while (!cursor.at_end() && cursor.record().trimmed("LIEFERNR") != number) {
        cursor.next();
    }
    // The search stops at the first match. Both ways lead to a position, and the settings are then
    // read from the record there, even for a supplier that has just been added.
    position_ = cursor.at_end() ? append_defaults(number) : cursor.record().position();
    current_ = settings_of(table_.read(position_));
}

void SettingsTable::store(const SupplierSettings& settings) {
    // Needs an earlier choose, as position_ is only set there.
    if (!table_.update(position_, [&](Record& record) { put(record, settings); })) {
        throw locked(table_);
    }
    // Read back instead of copied from the argument, so that current() shows what the fields
    // really hold, such as a tax rate with two decimals.
    current_ = settings_of(table_.read(position_));
    table_.flush();
}

}  // namespace zodovez::datanorm
