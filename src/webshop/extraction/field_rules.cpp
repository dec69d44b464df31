/*
 * Fills one field of an order row from the text of a mail, following a rule read from a settings
 * table. apply_field_rule first checks the rule against the structure of the order. nimm_adrdaten
 * then narrows the mail to a line and that line to the part between two markers, and store_value
 * writes the result as text or as a number. The step that fails gives the warning itself and hands
 * back an empty or false result, so the later steps need not warn again.
 */
#include "webshop/extraction/field_rules.h"

#include "base/text.h"
#include "common/messages.h"
#include "webshop/numbers.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

// A field whose index is 250 or higher is refused by field_of with the same warning as an unknown
// name; 249 is the last index that passes.
constexpr std::size_t nameable_fields = 250;

/// The first line with that beginning. Failing that, the part of a line from its first occurrence
/// on.
std::optional<std::string_view> line_beginning_with(std::string_view text, std::string_view start) {
    if (text.starts_with(start)) {
        return before(text, crlf);
    }
    // Looking for the line end together with the beginning keeps hits inside a line out. The very
    // first line has no line end before it, which is why it is tested separately above.
    if (const auto line_end = text.find(concat(crlf, start)); line_end != text.npos) {
        return before(text.substr(line_end + crlf.size()), crlf);
    }
    if (const auto inside = text.find(start); inside != text.npos) {
        const std::string_view line = before(text.substr(inside), crlf);
        // Position 0 is the hit itself, so the search starts behind it and cuts the line at a
        // repetition. With "Tel:" the line "Ihr Tel: 1 Tel: 2" gives "Tel: 1 ".
        return line.substr(0, line.find(start, start.size()));
    }
    return std::nullopt;
}

std::optional<std::string_view> line_of(Context& context, std::string_view text,
                                        const ValuePlace& place) {
    // A line number takes precedence; the beginning of the line is then not looked at.
    if (place.zeile > 0) {
        if (const auto rest = from_line(text, place.zeile)) {
            return before(*rest, crlf);
        }
        warnung(context, concat(viewtext(context, 2465), std::to_string(place.zeile),
                                viewtext(context, 2466)));
        return std::nullopt;
    }
    const std::string_view start = trim_right(place.zeilenan);
    if (start.empty()) {
        // With neither a number nor a beginning, the markers are searched for in the whole mail,
        // so the value may span several lines.
        return text;
    }
    const auto line = line_beginning_with(text, start);
    if (!line) {
        warnung(context, concat(viewtext(context, 2467), start, viewtext(context, 2468)));
    }
    return line;
}

/// Null, after a warning, when the rule names no field that it could fill.
const Field* field_of(Context& context, const FieldRule& rule, const Structure& structure) {
    const Field* field = structure.find(rule.feldname);
    if (rule.feldname.empty()) {
        warnung(context, viewtext(context, 2460));
    } else if (field == nullptr || field->name != rule.feldname ||
               field->index >= nameable_fields) {
        // An inactive rule may name a field of any type, because nothing will be stored in it. Its
        // name must still be that of the field exactly.
        warnung(context, concat(viewtext(context, 2458), rule.feldname, viewtext(context, 2459)));
    } else if (rule.aktiv && field->type != FieldType::character && !field->holds_number()) {
        warnung(context, concat("[005] Das Feld '", rule.feldname,
                                "' ist weder ein Text- noch ein Zahlenfeld! Weiter mit 'OK'..."));
    } else {
        return field;
    }
    return nullptr;
}

bool store_value(Context& context, const Field& field, std::string_view value, Record& order) {
    if (!field.holds_number()) {
        order.set_text(field, value);
        return true;
    }
    const double number = mail_amount(value);
    if (!fits(field, number)) {
        // The value can be long and run over several lines, so the message quotes at most 40
        // characters of its first line. The order keeps what it had in this field.
        warnung(context,
                concat("[006] Der Wert '", first_line(value.substr(0, 40)),
                       "' ist zu groß für das Feld '"_1252, field.name, "'! Weiter mit 'OK'..."));
        return false;
    }
    order.set_number(field, number);
    return true;
}

}  // namespace

std::vector<FieldRule> read_field_rules(const Table& setup1) {
    std::vector<FieldRule> rules;
    for (const Record& row : setup1.records()) {
        // The three search texts are not trimmed here. line_of and between drop the blanks at
        // their ends, while leading ones still count in the search.
        rules.push_back({.feldname = row.trimmed("FELDNAME"),
                         .aktiv = row.logical("AKTIV"),
                         .place = {.zeile = line_number(row.number("ZEILE")),
                                   .zeilenan = row.text("ZEILENAN"),
                                   .markers = {row.text("VOR"), row.text("HINTER")}}});
    }
    return rules;
}

std::optional<std::string> nimm_adrdaten(Context& context, std::string_view mail_text,
                                         const ValuePlace& place) {
    protokoll_write(context, "FUNCTION: NIMM_ADRDATEN");
    context.ui.repaint();
    const std::string text = single_spaced(mail_text);
    const auto line = line_of(context, text, place);
    const auto value = line ? between(context, *line, place.markers, {2469, 2470}) : std::nullopt;
    // The value is a view into the local `text`, which ends with this function, so it has to be
    // copied.
    return value ? std::optional(std::string(*value)) : std::nullopt;
}

bool apply_field_rule(Context& context, const FieldRule& rule, std::string_view mail_text,
                      Record& order) {
    const Field* field = field_of(context, rule, order.structure());
    if (field == nullptr || !rule.aktiv) {
        // An inactive rule leaves the order alone and counts as a success, provided that its field
        // passed the check.
        return field != nullptr;
    }
    const auto value = nimm_adrdaten(context, mail_text, rule.place);
    return value && store_value(context, *field, trim(*value), order);
}

}  // namespace zodovez::webshop
