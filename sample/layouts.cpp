/*
 * Describes the invoicing tables by name: which fields each has, in which order and width, and
 * which index tags with their key expressions, filters and directions. `layout_of` finds the name
 * in a list and calls the function beside it, which builds a new layout each time. Those layouts
 * pass through `exchanged`, which ends them with the same fields, so that a tag on EINMALID is
 * possible in each. Tag expressions name fields as text, so a renamed field has to be changed
 * there too.
 */
#include "sample/layouts.h"

#include <fmt/format.h>

#include <initializer_list>
#include <string>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::sample {
namespace {

using Fields = std::vector<Field>;

constexpr auto text = Field::text;
constexpr auto date = Field::date;
constexpr auto logical = Field::logical;
constexpr auto memo = Field::memo;

Field money(std::string_view name) { return Field::number(name, 12, 2); }
Field quantity(std::string_view name) { return Field::number(name, 10, 3); }
Field price_text(std::string_view name) { return text(name, 30); }
Field tier(std::string_view name) { return Field::number(name, 9, 2); }

/// One field for each of the five price levels.
Fields five(std::string_view stem, Field (*make)(std::string_view)) {
    // The stem "VKNETTO" gives VKNETTO1 to VKNETTO5, names that `price_article` puts together in
    // the same way. A DBF field name has room for ten characters, so a stem may have nine at most.
    Fields fields;
    for (int level = 1; level <= 5; ++level) {
        fields.push_back(make(fmt::format("{}{}", stem, level)));
    }
    return fields;
}

/// The groups one after the other, and then the fields that every exchanged table ends with.
Structure exchanged(std::initializer_list<Fields> groups) {
    // The common fields come last, so a table's own key number stays the first field. `key_number`
    // relies on that position to tell a table's own number from a reference.
    Fields fields;
    for (const Fields& group : groups) {
        fields.insert(fields.end(), group.begin(), group.end());
    }
    fields.insert(fields.end(), {text("EINMALID", 21), text("SYNCHROKEY", 20), text("CHECKSUM", 10),
                                 logical("SATZSPERRE"), text("SPERRIDNR", 10)});
    return Structure(fields);
}

// For a tag whose key is simply the field of the same name.
Tag on(const std::string& field) { return {field, field}; }
// Sorts without regard to upper and lower case; a search through this tag needs its text in upper
// case as well. The table must have a field FIRMA.
Tag by_company() { return {"FIRMA", "UPPER(FIRMA)"}; }

// The tag on the key number comes first, as the demo searches through a table's first tag.
// LAND+PLZ sorts by country before postal code, here from the highest down. AKTIV lists only
// customers that are neither locked nor deleted; the two dots in a row belong to .AND. and .NOT.,
// one each.
Layout customers() {
    return {exchanged({{text("KUNDNR", 6)},
                       address_fields(),
                       {money("UMSATZ"), date("ANGELEGT"), logical("GESPERRT"), memo("NOTIZEN")}}),
            {on("KUNDNR"),
             by_company(),
             on("EINMALID"),
             on("UMSATZ"),
             on("ANGELEGT"),
             {.name = "PLZAB", .key = "LAND+PLZ", .descending = true},
             {"AKTIV", "UPPER(NAME+VORNAME)", ".NOT.GESPERRT.AND..NOT.DELETED()"}}};
}

// The prices are groups of their own because `five` returns a whole list of fields. The tag LAGER
// has the logical field LAGERARTIK as its filter, so it holds only articles where that is true,
// sorted by place and then by number.
Layout articles() {
    return {exchanged({{text("ARTNR", 15), text("ARTGRUPPE", 30), memo("ARTZEILE1"),
                        text("ARTZEILE2", 40), text("ARTZEILE3", 40), text("EINHEIT", 10)},
                       {money("GESUMSATZ"), quantity("MENGE"), quantity("RESMENGE"),
                        quantity("LIEFERUNG"), quantity("BESTAND"), quantity("MINBESTAND"),
                        quantity("MAXBESTAND"), text("BESTAND2", 30)},
                       {Field::number("BERECH", 1), text("AUFSCH", 3), text("LIEFERNR", 6),
                        text("LIEFERNAME", 40), text("LAGERORT", 20), logical("LAGERARTIK"),
                        logical("LAGERBEST")},
                       {text("MWSTSATZ", 6), logical("EURO"), text("WAEHRUNG", 3),
                        money("EMPVKPREIS"), money("EKNETTO"), money("KALKUPREIS")},
                       five("VKNETTO", money),
                       five("VKBRUTTO", money),
                       five("STAFFEL", tier),
                       five("CNVKNETTO", price_text),
                       five("CNVKBRUTT", price_text),
                       {price_text("CNEKNETTO")},
                       five("CAVKNETTO", price_text),
                       five("CAVKBRUTT", price_text),
                       {price_text("CAEKNETTO"), memo("ARTNOTIZEN")}}),
            {on("ARTNR"),
             on("EINMALID"),
             {"ARTZEILE2", "UPPER(ARTZEILE2)"},
             on("VKNETTO1"),
             {"LAGER", "LAGERORT+ARTNR", "LAGERARTIK"}}};
}

Layout suppliers() {
    return {exchanged({{text("LIEFERNR", 6)}, address_fields(), {memo("NOTIZEN")}}),
            {on("LIEFERNR"), by_company(), on("EINMALID")}};
}

// Decides whether a kind of document has the field GEBUCHT and, with it, the tag OFFEN.
enum class Booked { never, later };

// Builds the layout of one kind of document from the names of its number, its day and its
// partner's number. DTOS writes a date as year, month and day, so sorting the text sorts by time:
// number 501 of 8 January 2024 has a key beginning with "20240108501". NEUESTE needs no DTOS, as
// its key is the date alone.
Layout documents(const std::string& number, const std::string& day, std::string_view partner,
                 Booked booked) {
    Layout layout{exchanged({{text(number, 6), date(day), text(partner, 6), text("FIRMA", 40),
                              money("NETTO"), money("BRUTTO")},
                             booked == Booked::later ? Fields{logical("GEBUCHT")} : Fields{},
                             {memo("BEMERKUNG")}}),
                  {on(number),
                   on("EINMALID"),
                   {"DATUMNR", concat("DTOS(", day, ")+", number)},
                   by_company(),
                   {.name = "NEUESTE", .key = day, .descending = true},
                   on("BRUTTO")}};
    // The filter names GEBUCHT, which the table has only in this case; otherwise the expression
    // would refer to a field that is not there.
    if (booked == Booked::later) {
        layout.tags.push_back({"OFFEN", number, ".NOT.GEBUCHT"});
    }
    return layout;
}

Layout complaints() {
    return {exchanged({{text("REKLAMNR", 6), date("DATUM"), text("KUNDNR", 6), text("FIRMA", 40),
                        text("ARTNR", 15), logical("ERLEDIGT"), memo("GRUND")}}),
            {on("REKLAMNR"), on("EINMALID"), on("ERLEDIGT")}};
}

// The key ARTNR+SNR keeps all serial numbers of one article together, in order. Both fields have a
// fixed width, so the second part begins at the same place in every key.
Layout serial_numbers() {
    return {exchanged({{text("SNR", 20), text("ARTNR", 15), text("KUNDNR", 6),
                        text("RECHNUNGNR", 6), date("DATUM"), memo("NOTIZEN")}}),
            {on("SNR"), {"ARTNR", "ARTNR+SNR"}, on("EINMALID")}};
}

// The only table here with fields for date and time, integer, real and floating values, so it is
// the one to look at when the handling of these types changes.
Layout equipment_passes() {
    return {
        exchanged({{text("SNR", 20), text("GERAET", 40), text("KUNDNR", 6), date("WARTUNG"),
                    Field{"GEPRUEFT", FieldType::date_time, 8},
                    Field{"ZAEHLER", FieldType::integer, 4}, Field{"FAKTOR", FieldType::real, 8, 3},
                    Field{"GEWICHT", FieldType::floating, 8, 2}, memo("VERLAUF")}}),
        {on("SNR"), on("EINMALID"), on("WARTUNG")}};
}

// STR turns the reminder level into one character, so that it can be joined to the customer's
// number; a level of 10 would not fit. Items with level 0 are left out of GEMAHNT.
Layout open_items() {
    return {
        exchanged({{text("RECHNUNGNR", 6), text("KUNDNR", 6), text("FIRMA", 40), date("FAELLIG"),
                    money("BETRAG"), Field::number("MAHNSTUFE", 1), memo("NOTIZEN")}}),
        {on("RECHNUNGNR"),
         on("FAELLIG"),
         {"GEMAHNT", "KUNDNR+STR(MAHNSTUFE,1)", "MAHNSTUFE>0"},
         on("EINMALID")}};
}

// Has no key number of its own. STR pads the receipt number on the left to six places, so within a
// day receipt 7 comes before receipt 12, which plain digits would sort the other way round.
Layout cash_book() {
    return {exchanged({{date("DATUM"), Field::number("BELEG", 6), text("TEXT", 40), money("BETRAG"),
                        memo("NOTIZEN")}}),
            {on("EINMALID"), {"DATUM", "DTOS(DATUM)+STR(BELEG,6)"}}};
}

Layout costs() {
    return {
        exchanged({{text("KOSTENNR", 6), date("DATUM"), text("KOSTENART", 30), text("LIEFERNR", 6),
                    money("BETRAG"), logical("GEBUCHT"), memo("NOTIZEN")}}),
        {on("KOSTENNR"), on("EINMALID"), {.name = "BETRAG", .key = "BETRAG", .descending = true}}};
}

struct NamedLayout {
    std::string_view name;
    Layout (*make)();
};

// The list takes functions without parameters, so each kind of document is wrapped in a lambda
// that supplies its names. These lambdas capture nothing, which is what lets them serve as plain
// function pointers.
constexpr NamedLayout layouts[] = {
    {"DATA001", customers},
    {"DATA003", articles},
    {"DATA004", suppliers},
    {"DATA007", [] { return documents("ANGEBOTNR", "ANGEDATUM", "KUNDNR", Booked::never); }},
    {"DATA010", [] { return documents("AUFTRAGNR", "AUFEDATUM", "KUNDNR", Booked::later); }},
    {"DATA011", [] { return documents("RECHNUNGNR", "RECEDATUM", "KUNDNR", Booked::later); }},
    {"DATA012", [] { return documents("BESTELLNR", "BESEDATUM", "LIEFERNR", Booked::later); }},
    {"DATA013", complaints},
    {"DATA014", serial_numbers},
    {"DATA015", equipment_passes},
    {"DATA215", open_items},
    {"DATA216", cash_book},
    {"DATA300", costs},
};

}  // namespace

// The name must match exactly, in upper case and without folder or extension: "DATA001" is found,
// "DATA001.DBF" is not. An unknown name throws, so a caller never gets an empty layout.
Layout layout_of(std::string_view table_name) {
    for (const auto& [name, make] : layouts) {
        if (name == table_name) {
            return make();
        }
    }
    throw Error(ErrorNumber::unknown_name,
                concat("Die Datenbank '", table_name, "' ist unbekannt."));
}

// Shared by customers and suppliers. Their tags need FIRMA, and those of the customers also NAME,
// VORNAME, LAND and PLZ, so none of these may be dropped.
std::vector<Field> address_fields() {
    return {text("FIRMA", 40),    text("FIRMA2", 40),  text("ABTEILUNG", 30), text("ANREDE", 15),
            text("TITEL", 15),    text("VORNAME", 25), text("NAME", 30),      text("STRASSE", 35),
            text("POSTFACH", 10), text("POSTFPLZ", 8), text("LAND", 3),       text("PLZ", 8),
            text("ORT", 30),      text("TELEFON", 25), text("FAX", 25),       text("EMAIL", 60)};
}

// Does not go through `exchanged` and brings no tags: line items have no EINMALID, and
// `invented_record` looks for that field before setting it.
Structure line_item_structure() {
    return {Field::number("POSITION", 4),
            text("ARTNR", 15),
            text("TEXT", 40),
            quantity("MENGE"),
            text("EINHEIT", 10),
            money("PREIS"),
            text("MWSTSATZ", 6),
            date("LIEFERDAT"),
            logical("RABATT")};
}

}  // namespace zodovez::sample
