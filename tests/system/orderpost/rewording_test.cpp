/*
 * Checks orders that orderpost can read only after their mail has been reworded, once by a script
 * and once by its handling of marketplace mails. The tests first write settings, rules or scripts
 * into the shop's folder, then booked sends the mail, starts the program and returns the order as
 * one line of text. That order matters, since the program must find its settings when it starts.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/programs.h"
#include "webshop/support/live_shop.h"
#include "webshop/support/shop_site.h"

namespace zodovez::test {
namespace {

using testing::ElementsAre;

std::string with_crlf(std::string_view text) { return replace_all(text, "\n", crlf); }

/// The block of that kind in the script reference.
std::string worked_example(std::string_view kind) {
    // The carriage returns go first, so that the search for the opening fence also works in a
    // checkout with CRLF, and with_crlf does not double them afterwards. For the kind plg, the
    // result is what stands between "```plg" with its line end and the next "```".
    const std::string page = replace_all(
        from_utf8(platform::read_file(in_checkout("docs\\orderpost-scripts.md"))), "\r", "");
    return with_crlf(before(after(page, concat("```", kind, "\n")), "```"));
}

void configure(const LiveShop& shop, const FieldTexts& settings) {
    Table table = Table::open(shop.office / webshop::setup2dbf, Access::exclusive);
    for (const auto& setting : settings) {
        update_row(table, 1, [&](Record& row) { row.set_text(setting.first, setting.second); });
    }
}

void set_field_rules(const LiveShop& shop, const FieldTexts& labels) {
    Table table = Table::open(shop.office / webshop::setup1dbf, Access::exclusive);
    // The table is emptied first, so that the rules given here are the only ones in it.
    table.clear();
    for (const auto& [field, label] : labels) {
        Record row = table.blank_record();
        row.set_logical("AKTIV", true);
        row.set_text("FELDNAME", field);
        row.set_text("ZEILENAN", label);
        row.set_text("VOR", label);
        append_row(table, row);
    }
}

/// Has orderpost book the mail, and gives the buyer and the sum of its order.
std::string booked(LiveShop& shop, const sample::ShopMail& mail) {
    shop.send(mail);
    const RunningProgram orderpost(
        platform::Process::start(command_for(shop.office.context, "ORDERPOST.EXE")));
    // Waits for one archived mail, so each call needs a fresh shop. With an older mail in the
    // archive the wait could end too early, and row 0 would be the older order.
    shop.wait_for_archive(1);
    EXPECT_EQ(shop.office.logged(), "");
    const Record order = rows_of(shop.office / webshop::orderdbf).at(0);
    std::string values;
    for (const char* field : {"STATUS", "VORNAME", "NAME", "STRASSE", "PLZ", "ORT", "EMAIL"}) {
        values += order.trimmed(field) + "|";
    }
    return concat(values, trim(order.raw("SUMAUFTRAG")));
}

TEST(Orderpost, BooksAMailThatOnlyTheWorkedScriptMakesReadable) {
    LiveShop shop;
    configure(shop, {{"SHOPBETRE1", "Verkauf"}, {"SHOPEMAIL1", "kasse@laden.example"}});
    // Script and mail both come from the reference page, so the test fails when the example there
    // no longer works.
    platform::write_file(shop.office / "WEBSHOP.PLG", worked_example("plg"));
    EXPECT_EQ(booked(shop, {"kasse@laden.example", "Verkauf 4711", worked_example("mail")}),
              "5|Max|Muster|Am Markt 1|61348|Bad Homburg|max@muster.example|84.60");
}

TEST(Orderpost, BooksAMarketplaceNotification) {
    LiveShop shop;
    platform::write_file(shop.office / "WEBSHOP.INI",
                         with_crlf("[Marktplatz]\nAuktionsende=auktion@m.example\n"
                                   "Transaktionsende=ende@m.example\n"));
    configure(shop, {{"SHOPBETRE1", "Verkauft"},
                     {"SHOPEMAIL1", "@m.example"},
                     {"ZEILENERKE", ""},
                     {"VOR_ARTNR", "Artikel ("},
                     {"NACH_ARTNR", ")"},
                     {"VOR_MENGE", "Artikelmenge:"},
                     {"NACH_MENGE", "St."}});
    // None of these labels stands in the mail below, nor does "Artikelmenge:". The fields can be
    // filled only if the mail is reworded before the rules are applied.
    set_field_rules(shop, {{"VORNAME", "Vorname:"},
                           {"NAME", "Nachname:"},
                           {"STRASSE", "Strasse:"},
                           {"PLZ", "Plz:"},
                           {"ORT", "Ort:"},
                           {"EMAIL", "Email:"},
                           {"VKOSTEN", "Versandkosten:"}});
    const std::string text = with_crlf(
        R"(Herzlichen Glückwunsch! Der folgende Artikel wurde gerade verkauft:
Artikel (WZ-200) http://m.example/4711
Verkaufte Menge: 2 St.
Verpackung und Versand: 4,90 EUR
E-Mail-Adresse des Kaeufers: anna@beispiel.example
Adresse:
  Anna Beispiel
  Lindenweg 3
  D-12345 Neustadt

Marktplatz: Sicherheitstipps
)"_1252);
    // One name line becomes two fields, and D-12345 loses its country prefix. The mail gives no
    // price for the article: 123.90 less the 4.90 for shipping leaves 119.00 for the two pieces.
    EXPECT_EQ(booked(shop, {"auktion@m.example", "Verkauft: Japansaege", text}),
              "5|Anna|Beispiel|Lindenweg 3|12345|Neustadt|anna@beispiel.example|123.90");
    // The mail came from the address under Auktionsende but is archived under the one for
    // Transaktionsende, so the archive holds the reworded mail.
    EXPECT_THAT(column_of(shop.office / webshop::archive_table, "ABSENDER"),
                ElementsAre("ende@m.example"));
}

}  // namespace
}  // namespace zodovez::test
