#include "webshop/scripts/program_variables.h"

#include <utility>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "expression/functions.h"
#include "platform/file_system.h"
#include "webshop/tables.h"

namespace zodovez::webshop {
namespace {

using Place = decltype(ProgramVariable::place);
using Named = std::pair<std::string_view, Place>;

Value fixed(std::string_view text) { return std::string(text); }

std::optional<Place> find(std::string_view name, std::initializer_list<Named> places) {
    for (const auto& [known, place] : places) {
        if (known == name) {
            return place;
        }
    }
    return std::nullopt;
}

std::optional<Place> of_mail(ScriptRun& run, std::string_view name) {
    return find(name, {{"_LOADMAIL.ABSENDER", &run.loadmail.absender},
                       {"_LOADMAIL.BETREFF", &run.loadmail.betreff},
                       {"_LOADMAIL.MESSAGE", &run.loadmail.message},
                       {"_LOADMAIL.FILES", &run.loadmail.files},
                       {"_SERVERMAIL", &run.servermail},
                       {"_EBAY_AUKTION", &run.shop.ebay_auktion}});
}

std::optional<Place> of_program(Shop& shop, std::string_view name) {
    return find(name, {{"_UNSERLAND", &shop.unserland},
                       {"_PROFIVERSION", &shop.profiversion},
                       {"_STATUS2", &shop.status2},
                       {"_STATUS4", &shop.status4},
                       {"NACHKOMMASTELLEN", &shop.nachkommastellen},
                       {"_JOXINTERNPRG", Value(shop.joxinternprg)},
                       {"_NEWORDER", Value(shop.neworder)},
                       {"_STOP", Value(false)},  // no mail is read during a stop
                       {"_PAUSE", Value(static_cast<double>(shop.pause))},
                       {"LASTERROR", Value(static_cast<double>(lasterror(shop.context)))},
                       {"_VERSION", fixed(version)},
                       {"_MAILERKONTONAME", fixed(mailerkontoname)},
                       {"_SETUP1DBF", fixed(setup1dbf)},
                       {"_SETUP2DBF", fixed(setup2dbf)},
                       {"_ORDERDBF", fixed(orderdbf)}});
}

std::optional<Place> of_files(Shop& shop, std::string_view name) {
    if (name == "INIT") {
        return Value(shop.office.init());
    }
    if (name == "INIT2") {
        return Value(readdat(shop.context.windows.for_reading("JOXWORK.INI")));
    }
    if (name == "_FEHLERANZEIGEN") {
        return Value(platform::file_exists(shop.context.drive_c.for_reading("ZODOVEZ.DEV")));
    }
    return std::nullopt;
}

std::optional<Place> of_settings(ShopSettings& settings, std::string_view name) {
    return find(name, {{"_TESTMODUS", &settings.testmodus},
                       {"_TESTEMAIL", &settings.testemail},
                       {"_TESTZUGANG", &settings.testzugang},
                       {"_ANREDE_ALLG", &settings.anrede_allg},
                       {"_ANREDE_HERR", &settings.anrede_herr},
                       {"_ANREDE_FRAU", &settings.anrede_frau},
                       {"_BESTELLBET", &settings.bestellbet},
                       {"_ERRORMAILADRESSE1", &settings.errormailadresse1},
                       {"_ERRORMAILADRESSE2", &settings.errormailadresse2},
                       {"_DFEHLBETR01", &settings.dfehlbetr01},
                       {"_DFEHLTEXT01", &settings.dfehltext01},
                       {"_NETTO_IMMER", &settings.netto_immer},
                       {"_NETTO_USTID", &settings.netto_ustid},
                       {"_DVERSANDUST", &settings.dversandust},
                       {"_DSTVERSAND", &settings.dstversand},
                       {"_DSTSHOPVERS", &settings.dstshopvers},
                       {"_DSTSATZART", &settings.dstsatzart},
                       {"_DNETTOPREIS", &settings.dnettopreis},
                       {"_DSTEINHEIT", &settings.dsteinheit},
                       {"_DZAHLWEISE", &settings.dzahlweise},
                       {"_BESTAETIGU", &settings.bestaetigu},
                       {"_BESTKONTONAME", &settings.bestkontoname},
                       {"_DABBETREFF", fixed("")}});
}

std::optional<Place> of_slots(ShopSettings& settings, std::string_view name) {
    const std::string_view family = name.substr(0, name.find_last_not_of("0123456789") + 1);
    const std::string_view digits = name.substr(family.size());
    const auto number = static_cast<std::size_t>(parse_digits(digits).value_or(0));
    PaymentSlot& payment = settings.payments[number % 10];
    ShopSlot& shop = settings.shops[number % 10];
    if (digits.size() == 1) {
        return find(family, {{"_DZAHLWEISE", &payment.dzahlweise},
                             {"_DABTEXT", &payment.dabtext},
                             {"_ABSEMAIL", &payment.absemail},
                             {"_ABBETREFF", &payment.abbetreff},
                             {"_SHOPBETRE", &shop.shopbetre},
                             {"_SHOPEMAIL", &shop.shopemail}});
    }
    if (digits.size() == 2 && number >= 1 && number <= 10) {
        return find(family, {{"_DINLAND", &payment.dinland}, {"_DAUSLAND", &payment.dausland}});
    }
    return std::nullopt;
}

}  // namespace

Value ProgramVariable::get() const {
    return std::visit(
        []<class Kept>(const Kept& kept) -> Value {
            if constexpr (std::is_pointer_v<Kept>) {
                return *kept;
            } else {
                return kept;
            }
        },
        place);
}

void ProgramVariable::set(const Value& value) const {
    if (const auto* text = std::get_if<std::string*>(&place)) {
        **text = expression::as_text(value);
    } else if (const auto* number = std::get_if<double*>(&place)) {
        **number = expression::as_number(value);
    } else if (const auto* logical = std::get_if<bool*>(&place)) {
        **logical = expression::as_logical(value);
    } else {
        throw Error(ErrorNumber::read_only, "Diese Variable kann nur gelesen werden.");
    }
}

std::optional<ProgramVariable> program_variable(ScriptRun& run, const std::string& name) {
    Shop& shop = run.shop;
    for (const auto& place : {of_mail(run, name), of_program(shop, name), of_files(shop, name),
                              of_settings(shop.settings, name), of_slots(shop.settings, name)}) {
        if (place) {
            return ProgramVariable{*place};
        }
    }
    return std::nullopt;
}

}  // namespace zodovez::webshop
