/*
 * Rebuilds the shop's selection lists, then copies the first undeleted row of SETUP2.DBF into the
 * settings that the shop holds. The required entries go first and decide whether the others
 * follow: an empty one ends the load with the number of a warning. That number travels back to
 * lade_setup2, which shows the message only after the table is closed. The steps of the load are
 * also written to the trace.
 */
#include "webshop/shop_settings.h"

#include <fmt/format.h>

#include "base/text.h"
#include "common/messages.h"
#include "table/table.h"
#include "webshop/office_settings.h"
#include "webshop/shop.h"
#include "webshop/tables.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::array selection_list_names = {
    "inizahltext",  "inianrede",    "inititel", "inizahlweise", "initelefon",   "inikundentyp",
    "iniliefertyp", "iniartgruppe", "inimwst",  "inilagerorte", "inilieferart", "inieinheit"};

/// Takes the required entries over, up to the first empty one, and gives the number of its warning.
std::optional<int> take_required_entries(const Record& row, ShopSettings& settings) {
    // Checked before anything is copied, so warning 2516 leaves the settings wholly unchanged.
    if (row.logical("TESTMODUS") && row.trimmed("TESTEMAIL").empty()) {
        return 2516;
    }
    // Each entry refers straight into `settings`, and the order decides which warning wins. With
    // ANREDE_HER and MAILADR1 both empty the result is 2517, and ANREDE_ALL has already been
    // replaced by then.
    const struct {
        std::string_view field;
        std::string& setting;
        int warning;
    } entries[] = {
        {"ANREDE_ALL", settings.anrede_allg, 2517},     {"ANREDE_HER", settings.anrede_herr, 2517},
        {"ANREDE_FRA", settings.anrede_frau, 2517},     {"BESTELLBET", settings.bestellbet, 2518},
        {"MAILADR1", settings.errormailadresse1, 2519},
    };
    for (const auto& entry : entries) {
        if (row.trimmed(entry.field).empty()) {
            return entry.warning;
        }
        entry.setting = row.trimmed(entry.field);
    }
    return std::nullopt;
}

std::string country_list(std::string_view codes) {
    // "CH,USA" becomes ";CH,USA;" and then ";CH;USA;". The second replacement removes the empty
    // piece that "CH;" or "CH;,USA" would leave.
    return codes.empty() ? "" : replace_each(concat(";", codes, ";"), {{",", ";"}, {";;", ";"}});
}

PaymentSlot payment_slot(const Record& row, std::size_t slot) {
    // Slot 0 reads ZAHLWEISE0 but INLAND10 and AUSLAND10; slot 3 reads ZAHLWEISE3 and INLAND03.
    const std::size_t shipping_slot = slot == 0 ? 10 : slot;
    return {.dzahlweise = row.trimmed(fmt::format("ZAHLWEISE{}", slot)),
            .dabtext = row.trimmed(fmt::format("ABTEXT{}", slot)),
            .absemail = row.trimmed(fmt::format("ABSEMAIL{}", slot)),
            .abbetreff = row.trimmed(fmt::format("ABBETREF{}", slot)),
            .dinland = row.text(fmt::format("INLAND{:02}", shipping_slot)),
            .dausland = row.text(fmt::format("AUSLAND{:02}", shipping_slot))};
}

// Fills a copy, so a read that throws midway leaves none of these entries half replaced in the
// shop.
ShopSettings with_other_entries(ShopSettings settings, const Record& row) {
    settings.testmodus = row.logical("TESTMODUS");
    settings.testemail = row.trimmed("TESTEMAIL");
    settings.testzugang = row.trimmed("TESTBETREF");
    settings.errormailadresse2 = row.trimmed("MAILADR2");
    settings.dfehlbetr01 = row.text("FEHLBETR01");
    settings.dfehltext01 = row.text("FEHLTEXT01");
    settings.netto_immer = country_list(row.trimmed("NETTOI"));
    settings.netto_ustid = country_list(row.trimmed("NETTOU"));
    settings.dversandust = row.number("VERSANDUST");
    settings.dstversand = row.logical("STVERSAND");
    settings.dstshopvers = row.logical("STSHOPVERS");
    settings.dstsatzart = row.number("STSATZART");
    settings.dnettopreis = row.logical("NETTOPREIS");
    settings.dsteinheit = row.text("STEINHEIT");
    settings.dzahlweise = row.text("ZAHLWEISE");
    settings.bestaetigu = row.logical("BESTAETIGU");
    settings.bestkontoname = row.text("BESTKONTO");
    // One index serves both arrays, so `payments` and `shops` must keep the same length.
    for (std::size_t slot = 0; slot < settings.payments.size(); ++slot) {
        settings.payments[slot] = payment_slot(row, slot);
        settings.shops[slot] = {row.trimmed(fmt::format("SHOPBETRE{}", slot)),
                                row.trimmed(fmt::format("SHOPEMAIL{}", slot))};
    }
    // Set only here: a warning on the first load leaves it false, while one on a later load leaves
    // it true.
    settings.loaded = true;
    return settings;
}

/// Gives the number of the warning about an empty entry, if one is due.
std::optional<int> load_table(Shop& shop) {
    Context& context = shop.context;
    protokoll_write(context, concat("DATEI: ", setup2dbf));
    const auto table = Table::try_open(context.folder / setup2dbf, Access::exclusive);
    if (!table) {
        // No warning makes lade_setup2 return true, as an empty table does, so its result alone
        // does not prove that a row was read.
        return std::nullopt;
    }
    protokoll_write(context, "DATEI: geöffnet"_1252);
    if (table->record_count() == 0) {
        return std::nullopt;
    }
    protokoll_write(context, "DATEI: Daten vorhanden");
    const Record row = first_row(*table);
    const auto warning = take_required_entries(row, shop.settings);
    if (!warning) {
        shop.settings = with_other_entries(shop.settings, row);
    }
    return warning;
}

}  // namespace

bool lade_setup2(Shop& shop) {
    protokoll_write(shop.context, "FUNCTION: LADE_SETUP2");
    for (const char* name : selection_list_names) {
        shop.selection_lists[name] = initauswahl(shop.office, name);
    }
    std::optional<int> warning;
    // If an exception ends the load inside `attempt`, `warning` stays empty.
    attempt(shop.context, [&] { warning = load_table(shop); });
    // The table is closed by now, so the user can mend the settings while the box is up.
    if (warning) {
        warnung(shop.context, viewtext(shop.context, *warning));
    }
    return !warning;
}

}  // namespace zodovez::webshop
