#include "sample/shop.h"

#include <fmt/format.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "table/table.h"

namespace zodovez::sample {
namespace {

using Texts = std::initializer_list<std::pair<std::string_view, std::string_view>>;

/// Adds a character field for each of the names, which blanks separate.
void add_texts(std::vector<Field>& fields, int width, std::string_view names) {
    for (const std::string_view name : split(names, " ")) {
        fields.push_back(Field::text(name, width));
    }
}

void set_texts(Record& row, Texts texts) {
    for (const auto& [field, text] : texts) {
        row.set_text(field, text);
    }
}

std::string with_crlf(std::string_view text) { return replace_all(text, "\n", crlf); }

Structure settings_structure() {
    std::vector fields = {Field::logical("TESTMODUS"),       Field::logical("BESTAETIGU"),
                          Field::logical("STVERSAND"),       Field::logical("STSHOPVERS"),
                          Field::logical("NETTOPREIS"),      Field::logical("ARTKONVERT"),
                          Field::number("VERSANDUST", 5, 2), Field::number("STSATZART", 5, 2),
                          Field::number("POSITIONAB", 3),    Field::memo("FEHLTEXT01")};
    add_texts(fields, 60, "TESTEMAIL TESTBETREF BESTELLBET MAILADR1 MAILADR2 FEHLBETR01 BESTKONTO");
    add_texts(fields, 50, "ANREDE_ALL ANREDE_HER ANREDE_FRA NETTOI NETTOU ZAHLWEISE STEINHEIT");
    add_texts(fields, 40, "ZEILENERKE VOR_ARTNR NACH_ARTNR VOR_MENGE NACH_MENGE");
    add_texts(fields, 40, "VOR_PREIS NACH_PREIS VOR_ARTBE NACH_ARTBE");
    for (int slot = 0; slot < 10; ++slot) {
        fields.push_back(Field::memo(fmt::format("ABTEXT{}", slot)));
        add_texts(
            fields, 60,
            fmt::format("ZAHLWEISE{0} ABSEMAIL{0} ABBETREF{0} SHOPBETRE{0} SHOPEMAIL{0}", slot));
        add_texts(fields, 15, fmt::format("INLAND{0:02} AUSLAND{0:02}", slot + 1));
    }
    return Structure(std::move(fields));
}

std::string confirmation(std::string_view about_payment) {
    return with_crlf(concat(R"(&PERSANREDE.,

vielen Dank für Ihre Bestellung. Wir führen sie unter der Nummer &NUMMER..

&PRODUKT.Versandkosten: &VERSANDKOSTEN.EUR
Gesamtbetrag: &BETRAG.EUR

Rechnungsanschrift:
&RECHNUNGSANSCHRIFT.
)"_1252,
                            about_payment, "\n\nMit freundlichen Grüßen\nWerkzeug Winter"_1252));
}

void make_settings(const Path& path) {
    Table table = Table::create(path, settings_structure());
    Record row = table.blank_record();
    for (const char* field : {"BESTAETIGU", "STVERSAND", "STSHOPVERS"}) {
        row.set_logical(field, true);
    }
    row.set_number("VERSANDUST", 19);
    row.set_number("STSATZART", 19);
    set_texts(row, {{"TESTEMAIL", "probe@werkzeug-winter.example"},
                    {"TESTBETREF", shop_test_code},
                    {"ANREDE_ALL", "Sehr geehrte Damen und Herren"},
                    {"ANREDE_HER", "Sehr geehrter Herr"},
                    {"ANREDE_FRA", "Sehr geehrte Frau"},
                    {"BESTELLBET", "Bestellung"},
                    {"MAILADR1", shop_error_address},
                    {"FEHLBETR01", "Bestellung nicht gebucht"},
                    {"FEHLTEXT01", "Bitte prüfen Sie die Bestellungen mit dem Status FEHLER."_1252},
                    {"NETTOI", "CH,USA"},
                    {"NETTOU", "A,F,NL"},
                    {"STEINHEIT", "Stück"_1252},
                    {"SHOPBETRE0", "Bestellung"},
                    {"SHOPEMAIL0", shop_sender}});
    set_texts(row, {{"ZAHLWEISE", "Vorkasse"},
                    {"ZAHLWEISE1", "Vorkasse"},
                    {"ABBETREF1", "Ihre Bestellung bei Werkzeug Winter"},
                    {"ABTEXT1", confirmation("Wir liefern, sobald der Betrag eingegangen ist.")},
                    {"ZAHLWEISE2", "Nachnahme"},
                    {"ABBETREF2", "Ihre Bestellung per Nachnahme"},
                    {"ABTEXT2", confirmation("Bitte zahlen Sie den Betrag an den Zusteller.")},
                    {"INLAND02", "NN-INL"},
                    {"AUSLAND02", "NN-AUSL"}});
    set_texts(row, {{"ZEILENERKE", "Pos."},
                    {"VOR_ARTNR", "Art.-Nr."},
                    {"NACH_ARTNR", " /"},
                    {"VOR_MENGE", "Menge"},
                    {"NACH_MENGE", " /"}});
    table.append(row);
}

void make_field_rules(const Path& path) {
    Table table = Table::create(
        path, {Field::text("FELDNAME", 10), Field::logical("AKTIV"), Field::number("ZEILE", 3),
               Field::text("ZEILENAN", 40), Field::text("VOR", 40), Field::text("HINTER", 40)});
    const Texts labels = {{"DATUM", "Datum:"},           {"UHRZEIT", "Uhrzeit:"},
                          {"FIRMA", "Firma:"},           {"ANREDE", "Anrede:"},
                          {"VORNAME", "Vorname:"},       {"NAME", "Nachname:"},
                          {"STRASSE", "Straße:"_1252},   {"ORT", "Ort:"},
                          {"EMAIL", "Email:"},           {"ZAHLWEISE", "Zahlungsart:"},
                          {"VKOSTEN", "Versandkosten:"}, {"REMOTE", "IP-Adresse:"},
                          {"BROWSER", "Browser:"}};
    for (const auto& [field, label] : labels) {
        Record row = table.blank_record();
        row.set_logical("AKTIV", true);
        set_texts(row, {{"FELDNAME", field}, {"ZEILENAN", label}, {"VOR", label}});
        table.append(row);
    }
}

void add_articles(const Path& path) {
    const struct {
        std::string_view number, text;
        int vat;
        double net;
    } articles[] = {
        {"WZ-100", "Schlosserhammer 300 g\r\nmit Eschenstiel", 19, 20},
        {"WZ-200", "Japansäge 240 mm"_1252, 19, 50},
        {"BU-300", "Handbuch der Holzverbindungen", 7, 30},
        {"NN-INL", "Nachnahme Inland", 19, 5},
        {"NN-AUSL", "Nachnahme Ausland", 19, 10},
    };
    Table table = Table::open(path, Access::shared);
    for (const auto& article : articles) {
        Record row = invented_record(table, table.record_count());
        set_texts(row, {{"ARTNR", article.number},
                        {"ARTZEILE1", article.text},
                        {"EINHEIT", "Stück"_1252},
                        {"MWSTSATZ", fmt::format("{},00%", article.vat)}});
        row.set_number("EKNETTO", article.net / 2);
        const int discount = article.number.starts_with("NN") ? 0 : 10;
        for (int tier = 1; tier <= 5; ++tier) {
            const double net = article.net * (100 - discount * (tier - 1)) / 100;
            row.set_number(fmt::format("VKNETTO{}", tier), net);
            row.set_number(fmt::format("VKBRUTTO{}", tier), net * (100 + article.vat) / 100);
        }
        table.append(row);
    }
}

}  // namespace

Structure order_structure() {
    std::vector fields = {Field::text("STATUS", 6),           Field::text("KUNDENNR", 6),
                          Field::text("STAFFEL", 1),          Field::number("PREISSTAFF", 1),
                          Field::logical("NETTORECH"),        Field::number("SUMVERSAND", 12, 2),
                          Field::number("SUMAUFTRAG", 12, 2), Field::memo("BESTDATEN"),
                          Field::memo("SUMARTIKEL"),          Field::memo("LOGINFO"),
                          Field::memo("MAILINHALT")};
    add_texts(fields, 8, "UHRZEIT PLZ POSTFPLZ LIEFERPLZ LIEFERPOS2");
    add_texts(fields, 15, "LAND ANREDE TITEL POSTFACH VKOSTEN");
    add_texts(fields, 15, "LIEFERLAND LIEFERANRE LIEFERTITE LIEFERPOST");
    add_texts(fields, 25, "DATUM VORNAME LIEFERVORN USTIDNR TELEFON FAX NUMMER1 NUMMER2");
    add_texts(fields, 40, "FIRMA FIRMA2 ABTEILUNG NAME STRASSE ORT ZAHLWEISE ZAHLART");
    add_texts(fields, 40, "LIEFERFIRM LIEFERFIR2 LIEFERABTE LIEFERNAME LIEFERSTRA LIEFERORT");
    add_texts(fields, 60, "EMAIL NUMMER4 SERVERMAIL REMOTE BROWSER");
    add_texts(fields, 60, "ADRZEILE1 ADRZEILE2 ADRZEILE3 ADRZEILE4 ADRZEILE5 ADRZEILE7");
    return Structure(std::move(fields));
}

void make_shop(const Path& folder) {
    const Path data = folder / "SHOP\\DATEN";
    platform::make_folders(data);
    make_field_rules(data / "SETUP1.DBF");
    make_settings(data / "SETUP2.DBF");
    Table::create(data / "ORDER.DBF", order_structure());
    Table::create(data / "MAILIN.DBF", {Field::date("DATUM"), Field::text("ZEIT", 8),
                                        Field::text("BETREFF", 100), Field::memo("NACHRICHT"),
                                        Field::text("ABSENDER", 60), Field::text("STATUS", 10)});
    add_articles(folder / "DATEN\\DATA003.DBF");
}

ShopMail plain_order_mail() {
    return {std::string(shop_sender), "Neue Bestellung im Shop",
            with_crlf(R"(Eine neue Bestellung ist eingegangen.

Datum:         14 Mär 2024
Uhrzeit:       10:01
Firma:         privat
Anrede:        Frau
Vorname:       anna
Nachname:      BEISPIEL
Straße:        Lindenstrasse 3
Ort:           12345 Neustadt
Email:         anna@beispiel.example
Zahlungsart:   Vorkasse
Versandkosten: 4,90 EUR

Pos. 1: Menge 2 / Art.-Nr. WZ-100 / Schlosserhammer
Pos. 2: Menge 1 / Art.-Nr. BU-300 / Handbuch

IP-Adresse:    192.0.2.17
Browser:       Mozilla/5.0
)"_1252)};
}

ShopMail html_order_mail() {
    return {std::string(shop_sender), "Neue Bestellung im Shop", with_crlf(R"(<HTML><HEAD></HEAD>
<BODY bgColor=#ffffff>
<DIV><FONT face=Arial size=2>Eine neue Bestellung ist eingegangen.<BR>
  Datum: 14.03.2024<BR>Uhrzeit: 11:30<BR>
  Firma: Rüegg &amp; Söhne AG<BR>Anrede: Herr<BR>Vorname: Urs<BR>Nachname: Rüegg<BR>
  Straße: Seeweg&nbsp;12<BR>Ort: ch-8001 Zürich<BR>
  Email: Urs Rüegg (urs@rueegg.example)<BR>
  Zahlungsart: Nachnahme<BR>Versandkosten: 11,90 EUR<BR>
  Pos. 1: Menge 3 / Art.-Nr. WZ-200 / Japansäge<BR>
  IP-Adresse: 198.51.100.4<BR>Browser: Mozilla/5.0<BR>
</FONT></DIV></BODY></HTML>
)"_1252)};
}

ShopMail invented_order_mail(std::size_t ordinal, std::string_view article) {
    return {std::string(shop_sender), fmt::format("Bestellung {}", ordinal + 1),
            with_crlf(fmt::format(R"(Datum: {1:02}.03.2024
Uhrzeit: {2:02}:{3:02}
Firma:
Anrede: Herr
Vorname: Max
Nachname: Muster
Straße: Am Markt {0}
Ort: 61348 Bad Homburg
Email: kunde{0}@beispiel.example
Zahlungsart: Vorkasse
Versandkosten: 4,90
Pos. 1: Menge 2 / Art.-Nr. {4} /
IP-Adresse: 2001:db8::{0:x}
Browser: Mozilla/5.0
)"_1252,
                                  ordinal + 1, ordinal / 200 % 28 + 1, ordinal * 7 / 60 % 24,
                                  ordinal * 7 % 60, article))};
}

}  // namespace zodovez::sample
