/*
 * Maps the names that scripts call to C++ procedures and looks them up for the interpreter.
 * `computing` and `acting` build an adapter from a procedure's parameter types: the script's
 * arguments fill the ordinary parameters from left to right, while the shop, context, run and
 * variables come from the current run. The functions before the table adapt procedures whose
 * parameters or results do not suit a script directly. Where one script value is not enough for a
 * result, they leave the rest in `shop.publics`, under names such as `_SUMME`.
 */
#include "webshop/scripts/bindings.h"

#include <vector>

#include "base/text.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/waits.h"
#include "mailer/accounts/scrambler.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/merge_fields.h"
#include "mailer/queue/reply_buffer.h"
#include "webshop/booking/address_block.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/booking/filters.h"
#include "webshop/booking/items.h"
#include "webshop/email_address.h"
#include "webshop/extraction/article_blocks.h"
#include "webshop/extraction/article_lines.h"
#include "webshop/extraction/field_rules.h"
#include "webshop/intake/free_address.h"
#include "webshop/intake/mail_type.h"
#include "webshop/intake/marketplace.h"
#include "webshop/library/likeness.h"
#include "webshop/library/memo_texts.h"
#include "webshop/library/number_texts.h"
#include "webshop/library/packed_bytes.h"
#include "webshop/library/setting_texts.h"
#include "webshop/library/whole_files.h"
#include "webshop/library/wording.h"
#include "webshop/mail_cycle.h"
#include "webshop/numbers.h"
#include "webshop/office_settings.h"
#include "webshop/outgoing_mail.h"
#include "webshop/scripts/interpreter.h"
#include "webshop/scripts/plug_ins.h"
#include "webshop/scripts/shop_labels.h"
#include "webshop/scripts/statements.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

using View = std::string_view;

// Takes the raw value, because a text parameter would be converted before the call. A key that is
// a number or a logical value can thus be told apart here; it gives a warning and an empty text.
Value read_setting(Shop& shop, const Value& key) {
    const auto* name = std::get_if<Text>(&key);
    if (name == nullptr) {
        warnung(shop.context, viewtext(shop.context, 2286));
        return std::string();
    }
    // The setting arrives as a variant of its own, so each alternative is converted to a script
    // `Value`.
    return std::visit([](const auto& value) -> Value { return value; },
                      shop.office.read_init(*name));
}

// Gives a script one address line at a time. Lines count from 1: if `adr_kopf` builds three, then
// 1 to 3 give a text, while 0 and 4 give an empty one. A negative number has already been raised
// to 0 by the argument conversion.
std::string address_line(Shop& shop, std::size_t line, View firma, View abteilung, View anrede,
                         View titel, View vorname, View name, View strasse, View land, View plz,
                         View ort, View postfplz, View postfach) {
    using std::string;
    const auto lines = adr_kopf(shop.context, AddressStyle::of(shop.office),
                                {string(firma), string(abteilung), string(anrede), string(titel),
                                 string(vorname), string(name), string(strasse), string(land),
                                 string(plz), string(ort), string(postfplz), string(postfach)});
    return line >= 1 && line <= lines.size() ? lines[line - 1] : "";
}

/// Only the last piece of the name may hold wildcards.
bool delete_matching(Context& context, View name) {
    // The wildcards become `x` for the check only, so that `script_path` sees an ordinary name.
    // `C:\TEMP\a*.txt` is checked as `C:\TEMP\ax.txt`, and the pattern `a*.txt` is then applied in
    // the parent folder of that path.
    const Path checked = script_path(context, replace_each(name, {{"*", "x"}, {"?", "x"}}));
    // Without a backslash, `rfind` gives `npos`, and adding 1 wraps to 0, so the whole name is the
    // pattern.
    const View pattern = trim(name.substr(name.rfind('\\') + 1));
    return delete_file(context, checked.parent() / pattern);
}

// Does nothing for a mail that was already answered, and the script is not told: the callers have
// no result, so it gets true either way. The id is recorded only after `send` returns, so a send
// that throws leaves no record of an answer.
void answer(ScriptRun& run, const std::function<void()>& send) {
    if (!run.was_answered) {
        send();
        run.shop.answered_by_script.insert(run.loadmail.id);
    }
}

// The mail function is a template argument so that each instance is a plain function, whose
// parameter types `acting` can read. The script supplies the three texts, and the run is added for
// it.
template <auto Send>
void send_once(ScriptRun& run, View to, View subject, View text) {
    answer(run, [&] { Send(run.shop, to, subject, text); });
}

/// The queue is closed while the inbox is read, so the mail waits with the replies.
void queue_mail(ScriptRun& run, View account, View to, View cc, View subject, View text,
                View attachments) {
    using std::string;
    answer(run, [&] {
        mailer::buffer_reply(run.shop.context,
                             {string(account), string(to), string(cc), string(subject),
                              string(text), string(attachments)});
    });
}

bool take_value(Shop& shop, View text, int zeile, View zeilenan, View vor, View hinter) {
    using std::string;
    auto value =
        nimm_adrdaten(shop.context, text, {zeile, string(zeilenan), {string(vor), string(hinter)}});
    // The script gets only true or false as the result, so the text itself goes to `_BLOCK`. When
    // nothing is found, `_BLOCK` is emptied, and a block from an earlier call cannot be taken for
    // a new one.
    shop.publics["_BLOCK"] = value.value_or("");
    return value.has_value();
}

bool take_articles(Shop& shop, View text, int positionab, View zeilenerke, View vor_artnr,
                   View nach_artnr, View vor_menge, View nach_menge, View vor_preis,
                   View nach_preis, View vor_artbe, View nach_artbe) {
    // The eight marker texts arrive as pairs of before and after. All of them have the same type,
    // so a changed order would compile and silently mix up the fields.
    const auto markers = [](View vor, View nach) {
        return Markers{std::string(vor), std::string(nach)};
    };
    const auto articles =
        nimm_artikeldaten(shop.context, text,
                          {positionab, std::string(zeilenerke), markers(vor_artnr, nach_artnr),
                           markers(vor_menge, nach_menge), markers(vor_preis, nach_preis),
                           markers(vor_artbe, nach_artbe)});
    // Emptied when nothing is found, for the same reason as `_BLOCK`.
    shop.publics["_ALLEARTIKEL"] = articles.value_or("");
    return articles.has_value();
}

// Reads its options from script variables instead of arguments, which is why it takes `Variables`.
// The article text is the result; the sum and the second text go to `shop.publics`, where each
// call overwrites those of the one before.
std::string price_articles(Variables& variables, View articles) {
    Shop& shop = variables.run().shop;
    PriceBasis basis;
    // Both options may be missing, and the defaults of `PriceBasis` then apply.
    if (const auto net = variables.find("_NETTORECH")) {
        basis.nettorech = expression::as_logical(*net);
    }
    // A name that `tier_named` does not know also keeps the default, without an error.
    if (const auto tier = variables.find("_STAFFEL")) {
        basis.staffel = tier_named(display_text(*tier)).value_or(basis.staffel);
    }
    ArticleCatalogue catalogue(shop.context);
    Items items = take_bestell_artikel(shop, catalogue, articles, basis);
    shop.publics["_SUMME"] = items.summe;
    shop.publics["_ERGEBNIS2"] = std::move(items.ergebnis2);
    return std::move(items.text);
}

// Built by hand because `binding::of` lets a script leave out only logical arguments, while here
// the five texts after the number are optional. The least count of 1 must stay, since `values[0]`
// is read without a check.
Binding numbered_text() {
    return {"VIEWTEXT", 1, 6, [](Variables& variables, expression::Arguments values) -> Value {
                Context& context = variables.run().shop.context;
                // A text that is left out becomes `nullopt`, which differs from an empty text.
                // With a number and one text, `at(1)` holds that text and `at(2)` to `at(5)` are
                // `nullopt`.
                const auto at = [&](std::size_t i) {
                    return i < values.size() ? std::optional(display_text(values[i]))
                                             : std::nullopt;
                };
                return viewtext(context, binding::converted<int>(context, values[0]),
                                {at(1), at(2), at(3), at(4), at(5)});
            }};
}

// Keeps the name of the list, not its entries, so a call after the list was loaded again sees the
// new entries. The name must be in lower case, as the keys of `selection_lists` are.
Binding list_entry(std::string list) {
    return {"", 1, 1,
            [list = std::move(list)](Variables& variables, expression::Arguments values) -> Value {
                const Shop& shop = variables.run().shop;
                const auto& entries = shop.selection_lists.at(list);
                // The conversion cuts off fractions and raises negative numbers to 0: 2.9 picks
                // entry 2, while -3 becomes 0 and is refused below.
                const auto number = binding::converted<std::size_t>(shop.context, values[0]);
                if (number < 1 || number > entries.size()) {
                    throw Error(ErrorNumber::bad_argument, "Die Liste hat diesen Eintrag nicht.");
                }
                return entries[number - 1];
            }};
}

// A list that was not loaded has length 0, so a script that counts from 1 to the length passes
// over it without an error.
std::size_t list_length(Shop& shop, View list) {
    const auto found = shop.selection_lists.find(lower(list));
    return found != shop.selection_lists.end() ? found->second.size() : 0;
}

}  // namespace

// NOLINTNEXTLINE(readability-function-size): one table, with a row for each procedure
std::span<const Binding> bindings() {
    // Built at the first call and kept until the program ends, so the returned span stays valid.
    // Choose `acting` for a procedure that changes something or reads more than its arguments,
    // such as a file or the clock. The interpreter ends a repeated assignment early when a value
    // comes twice and no acting procedure ran, so a wrong `computing` would lose rounds.
    static const std::vector<Binding> table = {
        // Mail texts
        computing("ADD_NOTEXISTFIELD", add_notexistfield),
        computing("LADE_SHOPFELDER", lade_shopfelder),
        computing("ADD_WEBARTIKEL", add_webartikel),
        computing("ADRESSE_EXTRACT", adresse_extract),
        computing("EBAY_FILTER", ebay_filter),
        computing("HTTP_FILTER", http_filter),
        acting(
            "KONVERTER_EBAY",
            [](ScriptRun& run, View text) { return konverter_ebay(run.shop, run.loadmail, text); }),
        computing("EMAIL_ERKENNUNG", email_erkennung),
        computing("EMAIL_OK", email_ok),
        computing("MAILTYP", mailtyp),
        acting("NIMM_ADRDATEN", take_value),
        acting("NIMM_ARTIKELDATEN", take_articles),
        acting("TAKE_BESTELL_ARTIKEL", price_articles),

        // Other texts
        computing("NUMTOKEN", numtoken),
        computing("TOKEN", token),
        computing("NAMENKONV", namenkonv),
        computing("DATUM_KONV", datum_konv),
        computing("RETOURENR", retourenr),
        computing("ONE_ZEILE_MEMO", one_zeile_memo),
        computing("MEMOKONVERT", memokonvert),
        computing("STRING_GLEICH", string_gleich),
        computing("STRASSENGLEICH", strassengleich),
        computing("ADR_KOPF", address_line),
        computing("BRIEFANREDE", briefanrede),
        computing("BRIEFANREDE2",
                  [](Context& context, View salutation, View title, const Value& /*unused*/,
                     View first_name, View surname) {
                      // The third script argument is ignored but still counted, so the first name
                      // and surname stay the fourth and fifth.
                      return briefanrede2(context, salutation, title, first_name, surname);
                  }),
        computing("ZAHLWEISENTEXT", zahlweisentext),
        computing("CMONTHGERMAN", cmonthgerman),
        computing("SERIENFELDER",
                  [](View text, View fields) { return mailer::serienfelder(text, fields); }),
        computing("SERIENFELDER2", mailer::serienfelder2),
        numbered_text(),

        // Numbers
        computing("VAL2", val2),
        computing("ROUND2",
                  [](Shop& shop, double number) {
                      // The number of decimals comes from the shop, not the script, and is clamped
                      // and cut to a whole number like an argument.
                      return round2(number,
                                    binding::converted<int>(shop.context, shop.nachkommastellen));
                  }),
        computing("CHBETRAG", chbetrag),
        computing("PERCENT", percent),
        computing("NULLFILL", nullfill),
        computing("NUMSTR", numstr),
        computing("DEZPOINT", dezpoint),
        computing("USPREIS", uspreis),
        acting("IDZUFALL", idzufall),
        acting("EINMAL_NUMMER", [](Shop& shop) { return shop.ids.einmal_nummer(); }),

        // Bytes
        computing("NUM2BYTE", num2byte),
        computing("NUM3BYTE", num3byte),
        computing("BYTE2NUM", byte2num),
        computing("BYTE3NUM", byte3num),
        computing("HM_BYTEC", hm_bytec),
        computing("HM_BYTED", hm_byted),
        computing("C32TO8", c32to8),
        computing("STUFE1", stufe1),
        computing("ESTUFE1", estufe1),
        computing("HM", hm),
        computing("HM2", hm2),
        computing("GENCODE", gencode),
        computing("DEGENCODE", mailer::degencode),

        // Settings
        acting("READ_INIT", read_setting),
        acting("WRITE_INIT",
               [](Variables& variables, View key) {
                   // The script passes only the key; the value comes from the variable named `S`
                   // plus that key. For `FARBE`, the variable `SFARBE` is written.
                   write_init(variables.run().shop.office, key, variables.get(concat("S", key)));
               }),
        computing("CONT", cont),
        acting("INITAUSWAHL",
               [](Shop& shop, View list) {
                   // Once loaded, the list can be called by its own name: after `INITAUSWAHL` with
                   // `Land`, `LAND(1)` gives its first entry. Loading it again replaces the
                   // entries.
                   shop.selection_lists[lower(list)] = initauswahl(shop.office, list);
               }),
        computing("ALEN", list_length),
        acting("LADE_SETUP2", lade_setup2),
        acting("CREATE_INI", create_ini),
        computing("STINDEX", stindex),

        // The user
        acting("WARNUNG", warnung),
        acting("MELDUNG", meldung),
        acting("AKTSTATUS", aktstatus),
        acting("AKTDETAIL", aktdetail),
        acting("KALENDER", [](Shop& shop, Date date) { return shop.windows.kalender(date); }),
        acting("WARTEN", [](Shop& shop) { shop.windows.warten(); }),
        acting("PROTOKOLL_WRITE", protokoll_write),
        acting("LASTERROR", lasterror),

        // Mail
        acting("SEND_MAIL", send_once<send_mail>),
        acting("SEND_BESTAETIGUNG", send_once<send_bestaetigung>),
        acting("MAILGO", queue_mail),
        acting("ISTMAILERAN", mailer::istmaileran),

        // Files
        acting("READDAT", readdat),
        acting("WRITEDAT", writedat),
        acting("FILESIZE", filesize),
        acting("KOPIERE_DATEI", kopiere_datei),
        acting("SETREADONLY", setreadonly),
        acting("DELETE_FILE", delete_matching),
        acting("AKTZUSTAND", aktzustand),

        // Time and guards
        acting("DATE", [](Context& context) { return context.clock.now().date; }),
        acting("TIME", [](Context& context) { return context.clock.now().time(); }),
        acting("SECONDS2000", seconds2000),
        acting("WARTE", warte),
        acting("PRELLSCHUTZ", [](Shop& shop) { return shop.guards.prellschutz(shop.context); }),
        acting("ISTSCHONAN",
               [](Shop& shop, View name) { return shop.guards.istschonan(shop.context, name); }),
        acting("NOTENDDO", [](Shop& shop, int limit) { return shop.guards.notenddo(limit); }),

        // Work areas
        acting("DBSTATUS_SAVE", [](Shop& shop, View tag) { shop.areas.dbstatus_save(tag); }),
        acting("DBSTATUS_RESTORE",
               [](Shop& shop, View tag) { shop.areas.dbstatus_restore(shop.context, tag); }),
        acting("DATA_MODUS1", [](Shop& shop) { shop.areas.data_modus1(); }),
        acting("DATA_MODUS2", [](Shop& shop) { shop.areas.data_modus2(); }),
        acting("KANN_DELETED_WERDEN", [](Shop& shop) { return shop.areas.kann_deleted_werden(); }),

        // Scripts
        computing("IFVARIABLENZUWEISUNG", ifvariablenzuweisung),
        acting("SCRIPT_JOXTEIL", script_joxteil),
        acting("WEB_PLUGIN",
               [](ScriptRun& run, View subject, View text, View sender) {
                   // A script learns only whether there was a result, not what it was.
                   return web_plugin(run, subject, text, sender).has_value();
               }),
    };
    return table;
}

// The order of the three lookups decides which meaning wins. A selection list that shares its name
// with a table row or a standard function cannot be called by it, though `ALEN` still finds its
// length. Names are compared with the table exactly, so they must come in capitals.
std::optional<Binding> find_binding(const Shop& shop, const std::string& name) {
    if (const auto found = std::ranges::find(bindings(), name, &Binding::name);
        found != bindings().end()) {
        return *found;
    }
    if (auto common = expression::standard_function(name, ',')) {
        // The common functions ignore the variables and leave `acts` false, so they count as
        // computing.
        return Binding{"", common->least_arguments, common->most_arguments,
                       [call = std::move(common->call)](Variables&, expression::Arguments values) {
                           return call(values);
                       }};
    }
    // Lists are checked at each lookup, because scripts can load them while they run.
    if (shop.selection_lists.contains(lower(name))) {
        return list_entry(lower(name));
    }
    return std::nullopt;
}

}  // namespace zodovez::webshop
