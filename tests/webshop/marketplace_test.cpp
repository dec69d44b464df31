/*
 * Checks how marketplace mails are brought into the form the order intake reads: free address
 * blocks become labelled lines, differing labels are unified, the seller's data and web addresses
 * are cut out, and configured senders get a classification of their own. The first two tests call
 * the text functions directly, and the last goes through the whole mail preparation. Test texts
 * are written on one line with a bar for each line break.
 */
#include "webshop/intake/marketplace.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/intake/free_address.h"
#include "webshop/intake/mail_text.h"
#include "webshop/support/shop_site.h"

namespace zodovez::webshop {
namespace {

// The bar is replaced wherever it stands, so a test text cannot contain one of its own.
std::string lines(std::string_view text) { return replace_all(text, "|", crlf); }

TEST(Marketplace, AddressBlocksBecomeLabelledLines) {
    test::Site site;
    // The values are company, department, first name, last name, street, country, postcode and
    // town. The postcode line anchors the block: the line before it is the street, so 'mehr' is
    // dropped from the third case. A name is split at its first blank, giving 'Urs' and 'von Arx',
    // and a single word is a last name.
    const struct {
        std::string_view block, values;
    } cases[] = {
        {"Muster GmbH|Anna Beispiel|Weg 3|D-12345 Neustadt",
         "Muster GmbH,,Anna,Beispiel,Weg 3,D,12345,Neustadt"},
        {"---|Anna Beispiel|Weg 3|12345 Bad Ems|Deutschland||Rest",
         ",,Anna,Beispiel,Weg 3,D,12345,Bad Ems"},
        {"AG|Einkauf|Urs von Arx|mehr|Weg 3|CH - 8001 Bern",
         "AG,Einkauf,Urs,von Arx,Weg 3,CH,8001,Bern"},
        {"Dupont|Rue 1|75001 Paris|Frankreich|Ihre Zahlungshinweise",
         ",,,Dupont,Rue 1,Frankreich,75001,Paris"},
        {"Anna Beispiel|12345 Neustadt", ",,Anna,Beispiel,,,12345,Neustadt"},
        {"Jon Berg|Vegur 3|101 Reykjavik", ",,Jon,Berg,Vegur 3,,101,Reykjavik"},
        {"", ",,,,,,,"},
    };
    for (const auto& c : cases) {
        const std::string labelled =
            adresse_extract(site.context, lines(concat("|Adresse:|", c.block)), "Adresse:", false);
        std::vector<std::string_view> values;
        for (const std::string_view line : split(labelled, crlf)) {
            values.push_back(trim(after(line, ":")));
        }
        // Each labelled line ends with a line break, so split yields an empty ninth value, which
        // accounts for the extra comma.
        EXPECT_EQ(join(values, ","), concat(c.values, ",")) << c.block;
    }
    // A label in the middle of a line does not count, so all fields stay empty; the last argument
    // selects the delivery labels.
    EXPECT_EQ(adresse_extract(site.context, "Die Adresse: Anna", "Adresse:", true),
              lines("Lieferfirma: |Lieferabteilung: |Liefervorname: |Liefernachname: |"
                    "Lieferstrasse: |Lieferland: |Lieferplz: |Lieferort: |"));
}

TEST(Marketplace, LabelsAreUnifiedAndOnlyTheSellerGoes) {
    test::Site site;
    // Only the first shipping label becomes 'Versandkosten', as the third case shows. In the last
    // case the buyer's name and town are split into fields, while the seller's lines go, even the
    // town line that equals the buyer's.
    const struct {
        std::string_view given, filtered;
    } cases[] = {
        {"|  E-Mail-Adresse der Kaeufers: a|mailto: b", "|Email: a|mailto: b"},
        {"|Verpackung und Versand:3|Preis: 2", "|Versandkosten: 3|Artikelpreis: 2"},
        {"|Unversicherter Versand: 1|Verpackung & Versand: 3",
         "|Versandkosten: 1|Verpackung & Versand: 3"},
        {"aRufen Sie Ihr Konto auf - Rufen Sie Ihren Kontostand auf:b", "ab"},
        {"|Name: Eva von Alt|Strasse: Weg 1|Ort: 89073 Ulm|Daten des Verkaeufers:|"
         "Name: Winter|Straße: Hof 2|Ort: 89073 Ulm|Ende"_1252,
         "|Vorname: Eva|Nachname: von Alt||Strasse: Weg 1|Plz: 89073|Ort: Ulm||"
         "Daten des Verkäufers:|Ende"_1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ebay_filter(site.context, lines(c.given)), lines(c.filtered));
    }
    // Each http address up to the next white space becomes one blank, whatever its case; https
    // stays.
    EXPECT_EQ(http_filter("a Http://x\r\nhttp://x/y b https://z http://end"),
              "a  \r\n  b https://z  ");
}

TEST(Marketplace, OnlyConfiguredSendersCountAndKeepTheirClassification) {
    test::ShopSite site;
    const auto prepared = [&](const char* sender) {
        // The blanks after the non-breaking space also end the hex escape, which would otherwise
        // take in the 2.
        return prepare_mail(*site.shop, {sender, "Verkauft", "Verkaufte Menge:\xA0  2"});
    };
    EXPECT_EQ(prepared("item@m.example").loadmail.betreff, "Verkauft");
    // There is no restart after this change, so the entries have to be read anew for the next
    // mail.
    platform::append_to_file(
        site / "WEBSHOP.INI",
        lines("[Marktplatz]|Artikelende = Item@m.example|Transaktionsende=end@m.example|"));
    // Both longer addresses contain the configured one, so the whole address is compared, though
    // without regard to case.
    for (const char* stranger : {"", "my-item@m.example", "item@m.example.org"}) {
        EXPECT_EQ(prepared(stranger).loadmail.betreff, "Verkauft");
    }
    const PreparedMail mail = prepared("ITEM@m.example");
    EXPECT_EQ(mail.text, "Artikelmenge: 2\r\n");
    // The classification is written to loadmail only; the mail keeps its own subject and sender.
    EXPECT_EQ(mail.loadmail.betreff + mail.loadmail.absender,
              "Ende der eBay-Transaktionend@m.example");
    EXPECT_EQ(mail.betreff + mail.absender, "VerkauftITEM@m.example");
}

}  // namespace
}  // namespace zodovez::webshop
