/*
 * Turns correction rules written as text into changes of an order's fields. create_ini writes the
 * default text, read_correction_rules cuts such text into sections at blank lines and makes rules
 * of them, and autokorrektur runs these over one order. The sections that are written here must
 * therefore keep the form that the reader expects. Rules run in the order of the text, and each
 * sees the value that the earlier ones left.
 */
#include "webshop/booking/correction_rules.h"

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

using Kind = CorrectionRule::Kind;

// The head is trimmed so that exactly one line break follows it. The empty line at the end closes
// the section, as read_correction_rules splits there.
std::string replacement_section(std::string_view head, std::initializer_list<Replacement> lines) {
    std::string section = concat(trim_right(head), crlf);
    for (const auto& [text, replacement] : lines) {
        // The padding stands outside the apostrophes, so it lines up the columns without becoming
        // part of a text when quoted_texts reads the line back.
        section += concat(pad_right(concat("'", text, "'"), 21), ", '", replacement, "'", crlf);
    }
    return concat(section, crlf);
}

std::string deletion_section(std::string_view field, std::string_view values) {
    return concat("[Feldlöschbedingung:"_1252, field, "]", crlf, values, crlf, crlf);
}

// Later rules build on earlier ones: "DEU" becomes "DU" through 'DE' and then "D" through 'DU'.
// For streets the double blank comes last, because the rules before it add blanks: "Hauptstrasse
// 5" turns into "Hauptstraße 5", then "Hauptstraße  5", and at last "Hauptstraße 5".
std::string default_replacements(Context& context) {
    // The whole names come first, or the short rules would leave "Dtschland" of them.
    return replacement_section(viewtext(context, 4328),
                               {{"Deutschland", "D"}, {"Österreich"_1252, "A"},
                                {"NRW", "D"},         {"BAY", "D"},
                                {"BRD", "D"},         {"DE", "D"},
                                {"GER", "D"},         {"BW", "D"},
                                {"049", "D"},         {"DEU", "D"},
                                {"Deu", "D"},         {"Germany", "D"},
                                {"Ger", "D"},         {"DU", "D"},
                                {"FRG", "D"},         {"49", "D"},
                                {"DT", "D"},          {"BAD", "D"},
                                {"ÖST"_1252, "A"},    {"Öst"_1252, "A"},
                                {"SCH", "CH"}}) +
           replacement_section(viewtext(context, 4330), {{" - ", "-"},
                                                         {"tsr.", "str."},
                                                         {"STr.", "Str."},
                                                         {"str,", "str."},
                                                         {" Dtr.", " Str."},
                                                         {"strasse", "straße"_1252},
                                                         {"straße"_1252, "straße "_1252},
                                                         {"str.", "str. "},
                                                         {"Str.", "Str. "},
                                                         {"  ", " "}}) +
           replacement_section("[Ersatzfolgen:EMail]", {{" ", ""}, {",", "."}, {";", "."}}) +
           replacement_section("[Ersatzfolgen:Firma]", {{"GbmH", "GmbH"}}) +
           replacement_section("[Ersatzfolgen:Abteilung]",
                               {{"GESCHÄFTSLEITUNG"_1252, "Geschäftsleitung"_1252},
                                {"GL", "Geschäftsleitung"_1252},
                                {"GF", "Geschäftsleitung"_1252},
                                {"GESCHAEFTSFUEHRUNG", "Geschäftsführung"_1252},
                                {"CHEF", "Geschäftsführung"_1252},
                                {"-EINKAUF-", "Einkauf"},
                                {"EINKAUF", "Einkauf"}});
}

// These rules match whole fields, so '-' empties a name that is a lone hyphen but leaves a
// double-barrelled name as it is.
std::string default_deletions() {
    const std::string fillers = "'-','--','---','.','%'";
    const std::string no_company = "'KEINE','NOCH KEINE','PRIVAT','PRIV'," + fillers;
    return deletion_section("Kundennr", "'0'") + deletion_section("Abteilung", no_company) +
           deletion_section("Firma", no_company) +
           deletion_section("Titel", "'KEINER','KEIN TITEL'," + fillers) +
           deletion_section("Name", fillers) + deletion_section("Vorname", fillers);
}

/// The texts that stand between pairs of apostrophes.
std::vector<std::string_view> quoted_texts(std::string_view line) {
    const auto pieces = split(line, "'");
    std::vector<std::string_view> texts;
    // Splitting at the apostrophes puts the quoted texts at the odd places. The bound drops a text
    // whose closing apostrophe is absent: 'a', 'b yields a alone.
    for (std::size_t i = 1; i + 1 < pieces.size(); i += 2) {
        texts.push_back(pieces[i]);
    }
    return texts;
}

std::vector<CorrectionRule> rules_of_section(std::string_view section, const Structure& structure) {
    // Capitals make the spelling of the head irrelevant: "[Ersatzfolgen:EMail]" becomes
    // "ERSATZFOLGEN:EMAIL" and leads to the field EMAIL. A head with an unknown field or kind
    // makes the whole section yield no rules.
    const std::string head = replace_each(upper(take_piece(section, crlf)), {{"[", ""}, {"]", ""}});
    const bool replaces = contains(head, "ERSATZFOLGEN:");
    const Field* field = structure.find(trim(after(head, ":")));
    if (field == nullptr || field->type != FieldType::character ||
        (!replaces && !contains(head, "FELDLÖSCHBEDINGUNG:"_1252))) {
        return {};
    }
    std::vector<CorrectionRule> rules;
    for (const std::string_view line : split(section, crlf)) {
        auto texts = quoted_texts(line);
        if (replaces) {
            // Guarantees that both places exist. A line with one quoted text gets an empty
            // replacement, which removes that text from the field; texts after the second are
            // ignored.
            texts.resize(2);
            rules.push_back({Kind::replace, *field, std::string(texts[0]), std::string(texts[1])});
        } else {
            for (const std::string_view text : texts) {
                rules.push_back({Kind::erase, *field, std::string(text)});
            }
        }
    }
    // Lines without quoted texts, such as blank ones, leave replace rules with nothing to look
    // for, and these go here.
    std::erase_if(rules, [](const CorrectionRule& rule) { return rule.text.empty(); });
    return rules;
}

}  // namespace

void create_ini(Context& context) {
    const Path path = context.folder / webshop_ini;
    if (!platform::file_exists(path)) {
        platform::replace_file(path, default_replacements(context) + default_deletions());
    }
}

std::vector<CorrectionRule> read_correction_rules(std::string_view ini,
                                                  const Structure& structure) {
    std::vector<CorrectionRule> rules;
    while (contains(ini, "[")) {
        ini.remove_prefix(ini.find('['));
        const auto more = rules_of_section(take_piece(ini, "\r\n\r\n"), structure);
        rules.insert(rules.end(), more.begin(), more.end());
    }
    return rules;
}

void autokorrektur(const std::vector<CorrectionRule>& rules, Record& order) {
    for (const CorrectionRule& rule : rules) {
        // Read anew for each rule, since the rule before may have changed this field.
        const std::string_view value = order.raw(rule.field);
        // Trimming takes off the padding of the field, so 'KEINE' empties a field with "keine" but
        // not one with "Keine Angabe".
        if (rule.kind == Kind::erase && equal_ignoring_case(trim(value), rule.text)) {
            order.set_blank(rule.field);
        } else if (rule.kind == Kind::replace && contains(value, rule.text)) {
            order.set_text(rule.field, replace_all(value, rule.text, rule.replacement));
        }
    }
}

}  // namespace zodovez::webshop
