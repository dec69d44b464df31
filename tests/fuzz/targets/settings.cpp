/*
 * Reads one settings file per input and picks the code to test by the file's name. Accounts and
 * correction rules are read straight from the text, whereas office settings and language texts are
 * first installed in a restored site, because their readers look for the file there. Apart from
 * the promises, no `Error` is caught, so damaged settings must be read without one.
 */
#include <cmath>

#include "base/text.h"
#include "datanorm/prices/amounts.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "language/language_table.h"
#include "mailer/accounts/account_text.h"
#include "platform/file_system.h"
#include "sample/shop.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/office_settings.h"

namespace zodovez::fuzz {
namespace {

void read_accounts(std::string_view ini) {
    using namespace mailer;
    for (const std::string& name : account_names(ini)) {
        // The results of these two calls are dropped; they only have to come back without an
        // exception.
        without_account(ini, name);
        with_default_account(ini, name);
        const auto account = parse_account(ini, name);
        // Only an account that can be read and meets no objection could be saved, so the round
        // trip is asked of no other.
        if (account && !objection_to(*account)) {
            const std::string section = section_text(*account);
            with_section(ini, section_block(ini, name), section);
            // The written section is read back under its trimmed name and written again. Both
            // texts must be equal, so nothing is lost or altered by saving.
            const auto saved = parse_account(section, trim(account->konto));
            require(saved && section_text(*saved) == section, "an account survives being saved");
        }
    }
}

void correct_order(std::string_view ini, const Structure& structure) {
    // The order is the same for each input; only the rules that correct it vary.
    Record order(structure);
    order.set_text("FIRMA", "privat");
    order.set_text("STRASSE", "Hauptstr.5");
    webshop::autokorrektur(webshop::read_correction_rules(ini, structure), order);
}

void read_office_settings(const Places& places) {
    Settings office(places);
    webshop::own_country(office.init());
    for (const char* list : {"inianrede", "inimwst", "inizahltext", "inieinheit"}) {
        require(!webshop::initauswahl(office, list).empty(), "a selection list has an element");
    }
    office.change("natwaehrung", "DM");
    const auto rate = datanorm::Currency::of(places, "DEM").eurokurs;
    // Having no rate is allowed. A rate of 0, a negative one or NaN fails, and so does infinity,
    // which the comparison with 0 alone would let through.
    require(!rate || (std::isfinite(*rate) && *rate > 0), "a rate can be calculated with");
}

/// The input is JOXMAIL.INI, WEBSHOP.INI, TEXTE.INF or JOXFAKT.INI, with its name.
class SettingsTarget final : public Target {
public:
    void feed(std::string_view input) override {
        // Only the first file counts, and one with another name than those below does nothing.
        const auto [name, text] = files_in(input).front();
        if (name == "JOXMAIL.INI") {
            read_accounts(text);
        } else if (name == "WEBSHOP.INI") {
            correct_order(text, order_structure_);
        } else if (name == "JOXFAKT.INI") {
            install(name, text);
            read_office_settings(site_.context);
        } else if (name == "TEXTE.INF") {
            install(name, text);
            // A new table is loaded each time, so no text of an earlier input stays. The last
            // argument declines the default for numbers without a text.
            language::LanguageTable().load_sprache(site_.context, "", true);
            require_no_surprise(site_);
        }
    }

private:
    void install(std::string_view name, std::string_view text) const {
        // Restoring comes first, since it would wipe out the file written next.
        snapshot_.restore();
        platform::write_file(site_ / name, text);
    }

    test::Site site_;
    Snapshot snapshot_{site_};
    Structure order_structure_ = sample::order_structure();
};

}  // namespace

std::unique_ptr<Target> settings_target() { return std::make_unique<SettingsTarget>(); }

}  // namespace zodovez::fuzz
