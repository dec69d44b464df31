/*
 * Turns work articles into records of the article table. The constructor does once what is equal
 * for the whole delivery: it loads the group lookups, fills a template record, writes the heading
 * of the notes and looks up the fields. dn_write then copies the template and adds the article's
 * number, texts, note and prices. It changes no member, so one conversion serves any number of
 * articles. The settings are held by reference and must outlive it.
 */
#include "datanorm/transfer/conversion.h"

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::datanorm {
namespace {

/// A record with all that is the same for every article of the delivery.
Record common_part(const Delivery& delivery, const Structure& structure, const Currency& currency) {
    const SupplierSettings& settings = delivery.settings;
    Record record(structure);
    for (const char* name : {"GESUMSATZ", "MENGE", "BESTAND", "MINBESTAND", "MAXBESTAND"}) {
        record.set_number(name, 0);
    }
    record.set_text("BESTAND2", konbestand(0));
    // These two say that the markups are percentages.
    record.set_number("BERECH", 1);
    record.set_text("AUFSCH", "%");
    record.set_logical("SATZSPERRE", false);
    record.set_text("LIEFERNR", delivery.lie.liefernr);
    record.set_text("LIEFERNAME", delivery.lie.firma);
    record.set_text("LAGERORT", settings.lagerort);
    record.set_logical("LAGERARTIK", settings.lagerartik);
    record.set_logical("LAGERBEST", settings.bestand);
    record.set_text("MWSTSATZ", decimal_text(settings.mwst, 1) + " %");
    record.set_logical("EURO", currency.arteuro);
    record.set_text("WAEHRUNG", currency.code());
    return record;
}

}  // namespace

std::string dn_artnr(std::string_view number, const SupplierSettings& settings) {
    std::string result(trim(number));
    if (settings.kuerzel) {
        // With the code "AB", the number "4711" becomes "AB4711" when vor is 1 and "4711AB"
        // otherwise. Filling up comes last and counts the code too: at 8 places the first becomes
        // "AB471100".
        result.insert(settings.vor == 1 ? 0 : result.size(), trim(settings.praefix));
    }
    return settings.aufstock ? pad_right(result, static_cast<std::size_t>(settings.stellen), '0')
                             : result;
}

std::string dn_artzeile(std::string_view text) { return std::string(trim(before(text, "\r"))); }

// Members are initialised in the order of their declaration, so common_part_ must stay declared
// before tax_rate_, which reads the rate back out of it. The gross prices are thus reckoned with
// the rate as the record shows it, at one decimal.
Conversion::Conversion(const Delivery& delivery, const Structure& structure,
                       const Currency& currency, Date today)
    : settings_(delivery.settings),
      product_groups_(delivery.dataw),
      rules_(settings_.blocks, DiscountGroups(delivery.datar)),
      prices_(structure, currency),
      common_part_(common_part(delivery, structure, currency)),
      tax_rate_(leading_number(common_part_.raw("MWSTSATZ"))),
      note_heading_(concat("Dieser Artikel wurde am: ", today.german(),
                           " über die Datanormschnittstelle eingelesen!"_1252, crlf,
                           "Zusatzinformationen die nicht im Artikelstamm abgelegt sind:", crlf,
                           crlf)),
      artnr_(structure.field("ARTNR")),
      artgruppe_(structure.field("ARTGRUPPE")),
      artzeile1_(structure.field("ARTZEILE1")),
      artzeile2_(structure.field("ARTZEILE2")),
      artzeile3_(structure.field("ARTZEILE3")),
      einheit_(structure.field("EINHEIT")),
      artnotizen_(structure.field("ARTNOTIZEN")) {}

bool Conversion::dn_write(Record& record, const WorkArticle& article, double price) const {
    const std::string kurzt = article.kurzt();
    // Overwrites the whole record, so nothing of the article it held before remains. It must come
    // before the fields below.
    record = common_part_;
    record.set_text(artnr_, dn_artnr(article.feld(Feld::number), settings_));
    record.set_text(artgruppe_, product_groups_.dn_artgruppe(article.feld(Feld::main_group)));
    record.set_text(artzeile1_, settings_.kurztext == 1 ? kurzt : article.langt());
    record.set_text(artzeile2_, dn_artzeile(kurzt));
    // Reads back what the field above has stored, so the order of these two lines matters.
    record.set_text(artzeile3_, upper(record.raw(artzeile2_)));
    record.set_text(einheit_, article.einheit());
    if (settings_.notizen) {
        record.set_text(artnotizen_, import_note(article));
    }
    const Prices prices =
        rules_.prices_of(price, article.feld(Feld::price_flag), article.feld(Feld::discount_group));
    // write_gross gets only the record and the tax rate, so the net prices have to be in the
    // record first. After a failure the record is filled only in part and should not be stored.
    return prices_.write_net(record, prices) && prices_.write_gross(record, tax_rate_);
}

std::string Conversion::import_note(const WorkArticle& article) const {
    std::string note = note_heading_;
    const auto add_line = [&](std::string_view label, std::string_view value) {
        note.append("   ").append(label).append(value).append(crlf);
    };
    const auto add_if_given = [&](std::string_view label, Feld field) {
        if (const std::string_view value = trim(article.feld(field)); !value.empty()) {
            add_line(label, value);
        }
    };
    // The stored field decides whether the line appears, but the text shown comes from einheit().
    if (!is_blank(article.feld(Feld::unit))) {
        add_line("Mengeneinheit: ", article.einheit());
    }
    add_if_given("Preiseinheit: ", Feld::price_unit);
    add_if_given("Matchcode: ", Feld::matchcode);
    add_if_given("Alternativ-Artikelnummer: ", Feld::alternative_number);
    add_if_given("EAN-Nummer: ", Feld::ean);
    // A quantity of zero says nothing and is left out. A positive one is shown as the file has it,
    // not as the parsed number.
    if (leading_number(article.feld(Feld::minimum_quantity)) > 0) {
        add_if_given("Mindestverpackungsmenge: ", Feld::minimum_quantity);
    }
    add_if_given("Katalogseite: ", Feld::catalogue_page);
    // The heading is there even when no line follows it, so the note is not empty for an article
    // without extra data.
    return note;
}

}  // namespace zodovez::datanorm
