#include "mailer/queue/merge_fields.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "common/waits.h"
#include "mailer/queue/merge_format.h"

namespace zodovez::mailer {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view header_marker = "{FELDER1:";
constexpr std::string_view detail_marker = "{FELDER2:";
constexpr std::size_t memo_width = 39;
constexpr int most_lines_of_a_record = 1000;

struct NamedValue {
    std::string name, value;
};
using Fields = std::vector<NamedValue>;

NamedValue entry_of(std::string_view text) {
    return {std::string(before(text, "=")), std::string(after(text, "="))};
}

Fields parse_field_list(std::string_view list) {
    Fields fields;
    for (const auto piece : split(list, "]")) {
        if (const auto entry = after(piece, "["); contains(entry, "=")) {
            fields.push_back(entry_of(entry));
        }
    }
    return fields;
}

/// Each with its line end.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        lines.push_back(text.substr(0, before(text, crlf).size() + crlf.size()));
        text.remove_prefix(lines.back().size());
    }
    return lines;
}

/// What takes the place of the text between a pair of brackets, if that names the field.
std::optional<std::string> filling(std::string_view inside, const NamedValue& field) {
    if (!equal_ignoring_case(inside.substr(0, field.name.size()), field.name)) {
        return std::nullopt;
    }
    if (inside.size() == field.name.size()) {
        return std::string(trim(field.value));
    }
    const std::string format = replace_all(inside.substr(field.name.size()), " ", "");
    if (format.size() > 1 && format.starts_with(',')) {
        return formatted_field(field.value, after(format, ","));
    }
    return std::nullopt;
}

/// The value is not searched for its own name, so the work always ends.
std::string fill_one(std::string_view rest, const NamedValue& field) {
    std::string result;
    for (auto open = rest.find('['); open != npos; open = rest.find('[')) {
        const auto close = rest.find(']', open);
        if (close == npos) {
            break;
        }
        const auto value = filling(rest.substr(open + 1, close - open - 1), field);
        result.append(rest.substr(0, open)).append(value.value_or("["));
        rest.remove_prefix((value ? close : open) + 1);
    }
    return result.append(rest);
}

std::string filled(std::string_view pattern, const Fields& fields) {
    std::string text(pattern);
    for (const auto& field : fields) {
        text = fill_one(text, field);
    }
    auto lines = lines_of(text);
    std::erase_if(lines, [](auto line) { return contains(line, removal_mark); });
    return join(lines, "");
}

std::vector<std::string> memo_lines(std::string_view memo) {
    std::vector<std::string> lines;
    for (const auto paragraph : lines_of(memo)) {
        auto rest = before(paragraph, crlf);
        while (rest.size() > memo_width) {
            const auto blank = rest.rfind(' ', memo_width);
            const auto length = blank == npos || blank == 0 ? memo_width : blank;
            lines.emplace_back(rest.substr(0, length));
            rest = trim_left(rest.substr(length));
        }
        if (!rest.empty() || before(paragraph, crlf).size() <= memo_width) {
            lines.emplace_back(rest);
        }
    }
    return lines;
}

std::string text_of(const Value& value) {
    if (const auto* text = std::get_if<Text>(&value)) {
        return std::string(trim_right(*text));
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return decimal_text(*number, 2);
    }
    if (const auto* date = std::get_if<Date>(&value)) {
        return date->german();
    }
    if (const auto* moment = std::get_if<DateTime>(&value)) {
        return moment->date.german() + " " + moment->time();
    }
    return std::get<bool>(value) ? "Ja" : "Nein";
}

/// The fields for each line of a record: as many lines as its shortest memo has, or else one.
std::vector<Fields> record_lines(const Record& record) {
    const auto fields = record.structure().fields();
    std::vector<std::vector<std::string>> columns;
    std::optional<std::size_t> shortest_memo;
    for (const Field& field : fields) {
        if (field.type == FieldType::memo) {
            columns.push_back(memo_lines(record.text(field)));
            shortest_memo = std::min(shortest_memo.value_or(npos), columns.back().size());
        } else {
            columns.push_back({text_of(record.value(field))});
        }
    }
    std::vector<Fields> lines(shortest_memo.value_or(1));
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            lines[line].push_back(
                {fields[i].name, line < columns[i].size() ? columns[i][line] : ""});
        }
    }
    return lines;
}

std::string record_block(const Record& record, std::string_view header, std::string_view detail) {
    const auto lines = record_lines(record);
    std::string block = lines.empty() ? "" : filled(header, lines.front());
    LoopGuard guard(most_lines_of_a_record);
    for (const auto& fields : lines) {
        block.append(filled(detail, fields)).append(crlf);
        if (guard.notenddo()) {
            break;
        }
    }
    return block.append(crlf);
}

std::string text_behind(std::string_view marker, std::string_view line) {
    std::string text = replace_all(before(line, crlf), marker, "");
    if (text.ends_with('}')) {
        text.pop_back();
    }
    return text;
}

/// The texts between the braces of the script's lines.
std::vector<std::string_view> definitions_in(std::string_view script) {
    std::vector<std::string_view> definitions;
    for (const auto padded : split(script, crlf)) {
        const auto line = trim(padded);
        if (line.starts_with('{') && line.ends_with('}') && contains(line, "=")) {
            definitions.push_back(trim_right(line.substr(1, line.size() - 2)));
        }
    }
    return definitions;
}

/// A field whose line was marked for removal exists with an empty value, unless the entries made
/// from the script already hold its name and "=" anywhere: one for VORNAME covers NAME too.
Fields with_own_fields(Fields fields, std::string_view script) {
    const std::string filled_script = filled(script, fields);
    std::vector<std::string> entries;
    for (const auto definition : definitions_in(filled_script)) {
        entries.emplace_back(definition);
    }
    for (const auto definition : definitions_in(script)) {
        const std::string name = concat(trim(before(definition, "=")), "=");
        const auto covers = [&](std::string_view entry) { return contains(entry, name); };
        if (name.size() > 1 && std::ranges::none_of(entries, covers)) {
            entries.push_back(name);
        }
    }
    for (const auto& entry : entries) {
        fields.push_back(entry_of(entry));
    }
    return fields;
}

}  // namespace

std::string serienfelder2(std::string_view text, std::string_view field_list) {
    return filled(text, parse_field_list(field_list));
}

std::string serienfelder(std::string_view text, std::string_view field_list, const Table* table,
                         const Tag* order) {
    std::string result, header, script;
    for (const auto line : lines_of(text)) {
        if (!trim_left(line).starts_with('{')) {
            result += line;
        } else if (contains_ignoring_case(line, header_marker)) {
            header.append(trim_right(text_behind(header_marker, line))).append(crlf);
        } else if (!contains_ignoring_case(line, detail_marker)) {
            script += line;
        } else if (table != nullptr) {
            const std::string detail = text_behind(detail_marker, line);
            for (const Record& record : order ? table->records(*order) : table->records()) {
                result += record_block(record, header, detail);
            }
        }
    }
    return filled(result, with_own_fields(parse_field_list(field_list), script));
}

}  // namespace zodovez::mailer
