/*
 * Fills a blank record of a given table with invented but plausible values, chosen from the
 * field's name, its type and the record's ordinal alone, so the same call gives the same record
 * again. Each field is first filled on its own; afterwards the values that depend on others, such
 * as identifiers, price levels and gross sums, are overwritten. All choices come from `Dice`,
 * which holds no state besides the ordinal, so the order of the fields does not matter.
 */
#include <fmt/format.h>

#include <initializer_list>
#include <string>

#include "base/decimal.h"
#include "base/text.h"
#include "sample/office.h"

namespace zodovez::sample {
namespace {

// Has to agree with the rate of "19,0 %" written into MWSTSATZ.
constexpr double vat_factor = 1.19;

/// Chooses values that look unrelated to those of neighbouring records, and are the same each time.
struct Dice {
    std::size_t ordinal;

    // Gives a number from 0 to limit - 1; the limit must not be 0. Adding 1 keeps ordinal 0 from
    // giving a product of 0, and the product may wrap. Without the shift, the lowest bit would
    // simply alternate from record to record, and so would each choice between two words. Another
    // salt gives an independent choice for the same record.
    std::size_t below(std::size_t limit, std::uint64_t salt = 0) const {
        const std::uint64_t mixed = (ordinal + 1 + salt * 7919) * 0x9E3779B97F4A7C15U;
        return static_cast<std::size_t>((mixed ^ mixed >> 29) % limit);
    }

    std::string one_of(std::initializer_list<std::string_view> words,
                       std::uint64_t salt = 0) const {
        return std::string(words.begin()[below(words.size(), salt)]);
    }
};

// The number at the end keeps names apart when the words repeat: ordinal 4 ends in 5.
std::string article_name(Dice dice) {
    return fmt::format("{} {} {}",
                       dice.one_of({"Kabel", "Türschloss"_1252, "Ölfilter"_1252, "Dübel"_1252,
                                    "Schraube", "Lüfter"_1252, "Schalter", "Maßband"_1252}),
                       dice.one_of({"grün"_1252, "weiß"_1252, "verzinkt", "klein"}, 1),
                       dice.ordinal + 1);
}

std::string company(Dice dice) {
    return dice.one_of({"Müller"_1252, "Adler Büro"_1252, "Nordlicht", "Würfel Schrauben"_1252,
                        "Bäckerei Süß"_1252, "Gärtnerei Lang"_1252},
                       2) +
           dice.one_of({" GmbH", " KG", " OHG", " e.K."}, 3);
}

std::string street(Dice dice) {
    return dice.one_of({"Königsallee "_1252, "Lindenstraße "_1252, "Am Markt "}, 4) +
           std::to_string(dice.below(120) + 1);
}

// Each entry is five digits, a space and the place. PLZ and ORT cut it at fixed positions, and as
// both ask with the same dice they match: "12043" goes with "Berlin".
std::string town(Dice dice) {
    return dice.one_of({"80331 München"_1252, "35390 Gießen"_1252, "12043 Berlin",
                        "50667 Köln"_1252, "61348 Bad Homburg"});
}

// An empty remark and one of two lines are among the choices, so memos of both kinds occur.
std::string remark(Dice dice) {
    return dice.one_of(
        {"Lieferung nur über Tor 2"_1252, "", "Zahlt pünktlich.\r\nSkonto 2 %"_1252});
}

struct Wording {
    std::string_view field;
    std::string (*words)(Dice);
};

// Looked up by the whole field name, whatever the table. A name that is missing here gets a key
// number or stays empty, see `text_for`.
constexpr Wording wordings[] = {
    {"FIRMA", company},
    {"LIEFERNAME", company},
    {"ANREDE",
     [](Dice d) {
         return d.one_of({"Herr", "Frau"});
     }},
    {"VORNAME",
     [](Dice d) {
         return d.one_of({"Jürgen"_1252, "Käthe"_1252, "Uwe", "Sabine"});
     }},
    {"NAME",
     [](Dice d) {
         return d.one_of({"Groß"_1252, "Lang", "Böhm"_1252, "Winter"}, 5);
     }},
    {"STRASSE", street},
    {"LAND", [](Dice d) { return d.one_of({"D"}); }},
    {"PLZ", [](Dice d) { return town(d).substr(0, 5); }},
    {"ORT", [](Dice d) { return town(d).substr(6); }},
    {"TELEFON", [](Dice d) { return fmt::format("0123 {}", 45001 + d.ordinal); }},
    {"EMAIL", [](Dice d) { return fmt::format("kontakt{}@example.org", d.ordinal + 1); }},
    {"SNR", [](Dice d) { return fmt::format("SN-{:05}", d.ordinal + 1); }},
    {"ARTGRUPPE",
     [](Dice d) {
         return d.one_of({"Elektro", "Beschläge"_1252, "Werkzeug"});
     }},
    {"ARTZEILE1", article_name},
    {"ARTZEILE2", article_name},
    {"TEXT", article_name},
    {"EINHEIT",
     [](Dice d) {
         return d.one_of({"Stück"_1252, "Paket"}, 6);
     }},
    {"LAGERORT",
     [](Dice d) {
         return d.one_of({"Halle Süd"_1252, "Halle Nord", "Keller"}, 7);
     }},
    {"MWSTSATZ", [](Dice d) { return d.one_of({"19,0 %"}); }},
    {"WAEHRUNG", [](Dice d) { return d.one_of({"EUR"}); }},
    {"GERAET",
     [](Dice d) {
         return d.one_of({"Messgerät"_1252, "Bohrhammer", "Kühltheke"_1252});
     }},
    {"KOSTENART",
     [](Dice d) {
         return d.one_of({"Heizöl"_1252, "Miete", "Bürobedarf"_1252});
     }},
    {"NOTIZEN", remark},
    {"BEMERKUNG", remark},
    {"GRUND", remark},
    {"VERLAUF", remark},
};

/// A table's own key number counts up; a reference names one of the other table's first records.
std::string key_number(const Field& field, Dice dice) {
    // With ordinal 6, KUNDNR as the first field gives 10007. As a later field it refers to a
    // customer: 6 % 4 is 2, so it gives 10003. A reference therefore needs at least four records
    // in the other table.
    const std::size_t first = field.name == "KUNDNR"     ? 10001
                              : field.name == "LIEFERNR" ? 70001
                              : field.name == "ARTNR"    ? 100001
                                                         : 501;
    return std::to_string(first + (field.index == 0 ? dice.ordinal : dice.ordinal % 4));
}

std::string text_for(const Field& field, Dice dice) {
    for (const auto& [name, words] : wordings) {
        if (name == field.name) {
            return words(dice);
        }
    }
    // SPERRIDNR ends like a key number but is none, so it stays empty.
    return field.name.ends_with("NR") && field.name != "SPERRIDNR" ? key_number(field, dice) : "";
}

double number_for(const Field& field, Dice dice) {
    // Amounts with two decimals run from 1.00 to 900.99, other numbers from 1 to 99, or to 3 where
    // the field is at most two wide. The field's index is the salt, so two amounts in one record
    // differ as a rule.
    return field.decimals == 2
               ? static_cast<double>(dice.below(90'000, field.index) + 100) / 100
               : static_cast<double>(dice.below(field.width > 2 ? 99 : 3, field.index) + 1);
}

void fill(Record& record, const Field& field, Dice dice) {
    // A day from 8 January to 7 March 2024. No salt is used, so all dates of one record are the
    // same day.
    const Date day = Date(2024, 1, 8).plus_days(static_cast<std::int64_t>(dice.below(60)));
    if (field.holds_text()) {
        record.set_text(field, text_for(field, dice));
    } else if (field.holds_number()) {
        record.set_number(field, number_for(field, dice));
    } else if (field.type == FieldType::date) {
        record.set_date(field, day);
    } else if (field.type == FieldType::date_time) {
        // Eight in the morning, in milliseconds since midnight.
        record.set_value(field, DateTime{day, 8 * 3600 * 1000});
    } else {
        // EURO is true everywhere and the two locks are false everywhere; other logical fields are
        // true in every second record.
        const bool usually_false = field.name == "SATZSPERRE" || field.name == "GESPERRT";
        record.set_logical(field,
                           field.name == "EURO" || (!usually_false && dice.ordinal % 2 == 0));
    }
}

// Replaces the unrelated prices from `fill` by ones that follow from the cost. The factor falls
// from 1.5 at level 1 to 1.1 at level 5: a cost of 10.00 gives net prices from 15.00 down to
// 11.00, and 17.85 gross at level 1.
void price_article(Record& article) {
    const double cost = article.number("EKNETTO");
    article.set_number("KALKUPREIS", cost);
    article.set_number("EMPVKPREIS", cost * 2);
    for (int level = 1; level <= 5; ++level) {
        const double net = round_decimal(cost * (1.6 - 0.1 * level), 2);
        article.set_number(fmt::format("VKNETTO{}", level), net);
        article.set_number(fmt::format("VKBRUTTO{}", level), net * vat_factor);
        article.set_number(fmt::format("STAFFEL{}", level), 0);
    }
}

}  // namespace

Record invented_record(const Table& table, std::size_t ordinal) {
    Record record = table.blank_record();
    const Structure& structure = table.structure();
    for (const Field& field : structure.fields()) {
        fill(record, field, {ordinal});
    }
    if (structure.find("EINMALID") != nullptr) {
        // The first record of DATA003 gets "01042003", "003" and "0000000001": 21 characters, just
        // the width of the field. A table without such a number counts as 0.
        const auto table_number = parse_digits(after(upper(table.path().stem()), "DATA"));
        record.set_text("EINMALID",
                        fmt::format("01042003{:03}{:010}", table_number.value_or(0), ordinal + 1));
    }
    // Goes by the fields and not by the table's name, and must follow the loop, which fills
    // EKNETTO.
    if (structure.find("VKNETTO1") != nullptr) {
        price_article(record);
    }
    if (structure.find("BRUTTO") != nullptr) {
        record.set_number("BRUTTO", record.number("NETTO") * vat_factor);
    }
    return record;
}

}  // namespace zodovez::sample
