/*
 * Recognises marketplace mails by their sender and rewrites them into lines with fixed labels.
 * konverter_ebay compares the sender with the addresses in the ini file, records the outcome in
 * `shop.ebay_auktion` and passes only matching mails on to `reworded`. There ebay_filter runs
 * first, as a chain in which each step relies on the spelling and line starts left by the ones
 * before; then links are dropped, blanks are collapsed and an extracted address may be appended. A
 * step that does not find what it needs hands the text on unchanged.
 */
#include "webshop/intake/marketplace.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/intake/free_address.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr auto nowhere = std::string_view::npos;
/// No town or name is longer, and looking for copies of an endless line would take endless time.
constexpr std::size_t longest_split_line = 1000;

/// The value of a key in the section [Marktplatz], in small letters.
std::string marketplace_sender(std::string_view small_ini, std::string_view key) {
    // The caller passes the whole file in small letters, so section and key have to be given in
    // small letters too. The section ends at the first empty line, and keys below that are not
    // seen. The first line with the key wins; without one the result is empty, which callers must
    // tell apart from a real sender.
    const std::string_view section = before(after(small_ini, "[marktplatz]"), "\r\n\r\n");
    for (const std::string_view line : split(section, crlf)) {
        if (trim(before(line, "=")) == key) {
            return std::string(trim(after(line, "=")));
        }
    }
    return {};
}

// std::unique compares each character with the last one kept, so a whole run of blanks after the
// mark goes, not just the first. With '\n' as the mark, "\n   Ort:" becomes "\nOrt:"; with ' ' as
// the mark, a run of blanks shrinks to one.
std::string without_blanks_after(char mark, std::string text) {
    text.erase(std::unique(text.begin(), text.end(),
                           [mark](char kept, char next) { return kept == mark && next == ' '; }),
               text.end());
    return text;
}

std::string without_stock_sentences(Context& context, std::string text) {
    const std::string generated = viewtext(context, 4284);
    const std::string address_hint = viewtext(context, 4287);
    const std::string other_format = viewtext(context, 4286);
    // A sentence that begins with another one has to stand before it. If "Rufen Sie Ihr Konto auf"
    // were removed first, the longer sentence with the same beginning would no longer be found and
    // its rest would stay in the text.
    const std::string_view sentences[] = {
        generated,
        address_hint,
        "kopieren Sie ihn in Ihren Browser:",
        "Hinweis: Dem Käufer wurde ebenfalls eine E-Mail zugesendet, die den Kauf"_1252,
        "Gehen Sie Zu Mein eBay - Ihre Käufe und Verkäufe auf einen Blick"_1252,
        "Besuchen Sie die Diskussionsforen - Hilfe von anderen eBay-Mitgliedern:",
        "eBay-Mitteilungen - Aktuelle Informationen rund um eBay: ",
        "Zur eBay-Hilfe - Finden Sie die Antwort auf Ihre Frage:",
        "Wenn Sie diese E-Mail von eBay nicht weiter erhalten möchten, klicken Sie hier:"_1252,
        other_format,
        "Lesen Sie bitte unsere Datenschutzerklärung"_1252,
        "Rufen Sie Ihr Konto auf - Rufen Sie Ihren Kontostand auf:",
        "da Sie diese Option in Ihren Benachrichtigungseinstellungen gewählt haben."_1252,
        "Wenn Sie Fragen zum Umgang mit Ihren Daten haben.",
        "und unsere Allgemeinen Geschäftsbedingungen"_1252,
        "Rufen Sie Ihr Konto auf",
        "Sie können diesen Artikel bis zu 90 Tage lang einsehen unter:"_1252,
        "L:EOAS:DE:4",
        "- Wenn Sie als Käufer für diesen Kauf die Kaufabwicklung verwenden möchten, klicken Sie bitte hier:"_1252,
        "- Wenn Sie als Verkäufer die Angaben zu Ihren Zahlungsinformationen aktualisieren möchten, klicken Sie bitte hier:"_1252,
        "- Wenn Sie Hilfe benötigen, klicken Sie bitte hier: "_1252,
        "- Hinterlassen Sie bitte nach dem Ende der Transaktion ein Bewertung unter:",
        "- SOFORT-KAUFEN! Schnell und bequem bei eBay einkaufen!",
        "Um mehr zu diesem Thema zu erfahren, klicken Sie bitte hier:",
        "Hier nun die nächsten Schritte:"_1252,
        "Marktplatz: Sicherheitstipps",
        "Sie können diesen Artikel bis zu 90 Tage nach Ende des Angebots aufrufen. Klicken Sie dazu bitte hier:"_1252,
        "Herzlichen Glückwunsch! Der folgende Artikel wurde gerade verkauft:"_1252,
        "Ihre Zahlungshinweise: [nicht angegeben]",
        "Dieser Hinweis wurde von eBay International AG an",
        "Benachrichtigungseinstellungen:",
        "Allgemeine Geschäftsbedingungen:"_1252,
        "Datenschutzerklärung:"_1252,
        "URL für Artikel:"_1252,
        "Informationen dazu, wie Sie gefälschte E-Mail erkennen und sich davor:"_1252,
    };
    for (const std::string_view sentence : sentences) {
        text = replace_all(text, sentence, "");
    }
    return text;
}

// The pair with "Versandkosten: Versicherter Versand:" precedes the shorter "Versicherter
// Versand:", which would otherwise leave "Versandkosten: Versandkosten:" behind. The spelling with
// umlauts made here is what the labels and the seller's heading are compared with later.
std::string with_uniform_spelling(std::string_view text) {
    return replace_each(text, {{"der Käufers:"_1252, "des Käufers:"_1252},
                               {"der Kaeufers:", "des Käufers:"_1252},
                               {"der Verkäufers:"_1252, "des Verkäufers:"_1252},
                               {"der Verkaeufers:", "des Verkäufers:"_1252},
                               {"Kaeufers:", "Käufers:"_1252},
                               {"Verkaeufers:", "Verkäufers:"_1252},
                               {"Versandkosten: Versicherter Versand:", "Versandkosten:"},
                               {"Versicherter Versand:", "Versandkosten:"},
                               {"Unversicherter Versand:", "Versandkosten:"}});
}

std::string with_uniform_labels(std::string text) {
    constexpr Replacement labels[] = {{"\nE-Mail-Adresse des Käufers:"_1252, "\nEmail:"},
                                      {"\nE-Mail des Käufers:"_1252, "\nEmail:"},
                                      {"\nmailto:", "\nEmail:"},
                                      {"\nPreis: ", "\nArtikelpreis: "},
                                      {"\nSofort-Kaufen-Preis:", "\nArtikelpreis: "},
                                      {"\nMenge:", "\nArtikelmenge: "},
                                      {"\nVerpackung und Versand:", "\nVersandkosten: "},
                                      {"\nVerpackung & Versand:", "\nVersandkosten: "},
                                      {"\nDetails zu Bestellnummer:", "\nAuftragsnummer: "}};
    // A label is renamed only while the uniform one is absent, so earlier rows take precedence.
    // Once "\nPreis: " has become "\nArtikelpreis: ", a "\nSofort-Kaufen-Preis:" in the same mail
    // keeps its name. The uniform label is sought without its trailing blank, so that one followed
    // directly by its value counts as present. The labels begin with a line feed and match only
    // because indentation was removed before.
    for (const auto& [label, uniform] : labels) {
        if (!contains(text, trim_right(uniform))) {
            text = replace_all(text, label, uniform);
        }
    }
    return replace_all(text, "Straße: "_1252, "Strasse: ");
}

// Erases the first name, street and town lines after the seller's heading. This happens only if
// all three labels occur at least twice; otherwise the single address might be the buyer's and has
// to stay. The position found in the capitals is used in the text itself, so upper must not change
// the length.
std::string without_seller(std::string text) {
    constexpr std::array<std::string_view, 3> labels = {"\nName:", "\nStrasse:", "\nOrt:"};
    const auto heading = upper(text).find("VERKÄUFERS:"_1252);
    const auto repeated = [&](auto label) { return contains(after(text, label), label); };
    if (heading == nowhere || !std::ranges::all_of(labels, repeated)) {
        return text;
    }
    for (const std::string_view label : labels) {
        const auto start = text.find(label, heading);
        const auto end = start == nowhere ? nowhere : text.find('\n', start + 1);
        if (end != nowhere) {
            // The erased piece runs from the line feed before the label up to the next one, which
            // stays and ends the preceding line.
            text.erase(start, end - start);
        }
    }
    return text;
}

// Turns "Ort: 12345 Musterstadt" into "Plz: 12345" and "Ort: Musterstadt". The postcode is the run
// of digits at the start of the value; if there is none, or the text has a "Plz:" already, nothing
// changes. Only the first "Ort:" is looked at, so the seller's lines have to be gone by then.
std::string with_postcode_apart(std::string text) {
    const auto place = upper(text).find("ORT:");
    if (place == nowhere || contains_ignoring_case(text, "PLZ:")) {
        return text;
    }
    const std::string_view line = before(std::string_view(text).substr(place), "\r");
    const std::string_view value = trim(after(line, ":"));
    const std::string_view postcode = value.substr(0, value.find_first_not_of("0123456789"));
    if (postcode.empty() || line.size() > longest_split_line) {
        return text;
    }
    return replace_all(
        text, line,
        concat("Plz: ", postcode, crlf, "Ort: ", trim(value.substr(postcode.size())), crlf));
}

// Splits at the first blank: "Name: Anna Maria Muster" gives the first name "Anna" and the surname
// "Maria Muster". A name of one word stays under its old label.
std::string with_first_name_apart(std::string text) {
    const auto place = text.find("Name: ");
    if (place == nowhere || contains(text, "Vorname: ")) {
        return text;
    }
    const std::string_view line = before(std::string_view(text).substr(place), "\r");
    const std::string_view name = trim(after(line, "Name: "));
    if (!contains(name, " ") || line.size() > longest_split_line) {
        return text;
    }
    return replace_all(
        text, line,
        concat("Vorname: ", before(name, " "), crlf, "Nachname: ", trim(after(name, " ")), crlf));
}

std::string reworded(Context& context, std::string_view notification) {
    // Non-breaking blanks have to become ordinary ones before runs are collapsed, or they would
    // survive between the others. Collapsing comes last because http_filter adds blanks of its
    // own.
    std::string text = without_blanks_after(
        ' ', replace_all(http_filter(ebay_filter(context, notification)), "\xA0", " "));
    if (const std::string marker = viewtext(context, 4280); contains(text, marker)) {
        text += "\r" + adresse_extract(context, text, marker, false);
    }
    const std::string quantity = viewtext(context, 4283);
    // The wording is exchanged only when the wanted one is missing, so a text that has it already
    // is not given a second.
    return contains(text, quantity) ? text : replace_all(text, viewtext(context, 4285), quantity);
}

}  // namespace

std::string konverter_ebay(Shop& shop, mailer::ReceivedMail& loadmail, std::string_view text) {
    const std::string ini =
        lower(platform::read_file_if_present(shop.context.folder / webshop_ini));
    const std::string sender = lower(trim(loadmail.absender));
    const std::string uniform_sender = marketplace_sender(ini, "transaktionsende");
    // A key missing from the ini file yields an empty address, which an empty sender would equal;
    // hence the first test. The flag is set on every call, so it describes the latest mail.
    shop.ebay_auktion = !sender.empty() && (sender == uniform_sender ||
                                            sender == marketplace_sender(ini, "artikelende") ||
                                            sender == marketplace_sender(ini, "auktionsende"));
    if (!shop.ebay_auktion) {
        return std::string(text);
    }
    // When the mail matched one of the other two keys and "transaktionsende" is not configured,
    // the mail keeps its own sender.
    if (!uniform_sender.empty()) {
        loadmail.absender = uniform_sender;
    }
    loadmail.betreff = "Ende der eBay-Transaktion";
    return reworded(shop.context, text);
}

std::string ebay_filter(Context& context, std::string_view text) {
    const std::string plain =
        without_stock_sentences(context, without_blanks_after('\n', std::string(text)));
    // Read from the inside out: spelling, labels, seller, postcode, first name. Removing the
    // seller needs "Strasse:", which the label step makes out of "Straße:".
    return with_first_name_apart(
        with_postcode_apart(without_seller(with_uniform_labels(with_uniform_spelling(plain)))));
}

std::string http_filter(std::string_view text) {
    const std::string capitals = upper(text);
    std::string result;
    std::size_t done = 0;
    for (auto link = capitals.find("HTTP://"); link != nowhere;
         link = capitals.find("HTTP://", done)) {
        result.append(text.substr(done, link - done)).append(" ");
        done = std::min(text.find_first_of(" \r\n", link), text.size());
    }
    return result.append(text.substr(done));
}

}  // namespace zodovez::webshop
