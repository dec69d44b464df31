/*
 * Builds the long text and the dimension text of an article from the lines in two work tables. The
 * lines under a key are read, put into numeric order and joined with line breaks. Depending on its
 * kind, a dimension line adds its own text, a whole long text, or values that diminsert puts into
 * a template, which is itself a long text. The length is checked along the way, so that texts
 * referring to many others cannot grow without bound.
 */
#include "datanorm/reading/article_texts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"
#include "datanorm/reading/lines.h"

namespace zodovez::datanorm {
namespace {

/// More than 99 references to texts of 99 lines can make. Without a bound, a small file whose
/// texts refer to each other often enough would fill the memory.
constexpr std::size_t longest_text = 1024 * 1024;

constexpr std::pair<std::string_view, std::string_view> units[] = {
    {"CMK", "Quadratzentimeter"},
    {"CMQ", "Kubikzentimeter"},
    {"CMT", "Zentimeter"},
    {"DZN", "Dutzend"},
    {"GRM", "Gramm"},
    {"HLT", "Hektoliter"},
    {"KGM", "Kilogramm"},
    {"KMT", "Kilometer"},
    {"LTR", "Liter"},
    {"MMT", "Millimeter"},
    {"MTK", "Quadratmeter"},
    {"MTQ", "Kubikmeter"},
    {"MTR", "Meter"},
    {"PCE", "Stück"_1252},
    {"PR", "Paar"},
    {"SET", "Satz"},
    {"TNE", "Tonne"},
    {"STG", "Stange"},
};

/// Field `n` of a T or D record, without trailing blanks.
std::string feld(const Record& record, std::size_t n) {
    // `n` counts from 1. Leading blanks stay, so that an indented line keeps its indent.
    return std::string(trim_right(record.raw(record.structure().fields()[n - 1])));
}

struct TextLine {
    double number = 0;
    std::string text;
};

struct DimensionLine {
    double number = 0;
    std::string kind;
    std::string text;
    std::string text_key;
};

/// What `read` makes of each record under the key, ordered by line number.
template <class Read>
auto lines_under(KeyedLines& table, std::string_view key, Read read) {
    using Line = std::invoke_result_t<Read, const Record&>;
    std::vector<Line> lines;
    table.for_each(key, [&](const Record& record) { lines.push_back(read(record)); });
    if (!std::ranges::is_sorted(lines, {}, &Line::number)) {
        // The numbers are compared as numbers, since as texts "10" would come before "9". The
        // stable sort leaves lines with equal numbers in the order in which the table gave them.
        std::ranges::stable_sort(lines, {}, &Line::number);
    }
    return lines;
}

void check_length(std::string_view text, std::string_view key) {
    if (text.size() > longest_text) {
        throw Error(ErrorNumber::limit_exceeded,
                    concat("Der Text zu '", trim(key), "' ist zu lang"));
    }
}

}  // namespace

std::string_view mengeneinheit(std::string_view code) {
    const auto* found = std::ranges::find_if(
        units, [&](const auto& unit) { return equal_ignoring_case(unit.first, trim(code)); });
    return found != std::end(units) ? found->second : "";
}

std::string fill_template(std::string_view pattern, std::string_view values) {
    std::string result;
    // Example: the pattern "L=$$$;B=$$" and the values "12$5$" give "L=12 ;B=5 ". A value longer
    // than its run is kept whole and moves the rest to the right.
    for (auto run = pattern.find('$'); run != std::string_view::npos; run = pattern.find('$')) {
        // A run at the very end has no other character behind it; the search then gives npos,
        // which min turns into the length of the pattern.
        const std::size_t end = std::min(pattern.find_first_not_of('$', run), pattern.size());
        const std::string_view value = token(values, "$", 1);
        result.append(pattern.substr(0, run));
        result.append(pad_right(value, std::max(value.size(), end - run)));
        pattern.remove_prefix(end);
        values = after(values, "$");
    }
    return result.append(pattern);
}

std::string ArticleTexts::langtext(std::string_view key) {
    const auto lines = lines_under(data_t_, key, [](const Record& record) {
        return TextLine{leading_number(feld(record, 5)), feld(record, 6)};
    });
    std::string text;
    std::string_view gap;
    for (const TextLine& line : lines) {
        // exchange returns the old gap and stores the line break for the next round, so the first
        // line gets none in front of it.
        text.append(std::exchange(gap, crlf)).append(line.text);
    }
    check_length(text, key);
    return text;
}

std::string ArticleTexts::dimtext(std::string_view number) {
    const auto lines = lines_under(data_d_, number, [](const Record& record) {
        return DimensionLine{leading_number(feld(record, 4)), feld(record, 5), feld(record, 6),
                             feld(record, 7)};
    });
    std::string text;
    const auto add_part = [&](std::string_view part) {
        text.append(text.empty() ? "" : crlf).append(part);
        // Checked after each part and not just at the end, as every single line can bring in a
        // long text of full length.
        check_length(text, number);
    };
    std::string values;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->kind == "F") {
            add_part(line->text);
        } else if (line->kind == "T") {
            add_part(langtext(line->text_key));
        } else if (line->kind == "E") {
            // A leading "$" is dropped, as it would count as an empty first value: "$12$" adds
            // "12$".
            values.append(line->text, line->text.starts_with('$') ? 1 : 0);
            const auto next = line + 1;
            // Successive E lines with the same text key share one template. It is filled only when
            // the next line has another kind or key, or when there is no next line; until then the
            // values pile up.
            if (next == lines.end() || next->kind != "E" || next->text_key != line->text_key) {
                add_part(diminsert(line->text_key, std::exchange(values, {})));
            }
        }
    }
    return text;
}

std::string ArticleTexts::diminsert(std::string_view key, std::string_view values) {
    return fill_template(langtext(key), values);
}

}  // namespace zodovez::datanorm
