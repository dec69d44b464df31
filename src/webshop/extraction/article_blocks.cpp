/*
 * Rewrites articles that a mail lists as blocks of labelled lines into one uniform line each,
 * appended to the text. add_webartikel() makes a copy in capitals, find_labels() settles on one
 * label for each part, find_values() notes where the values stand, and item_lines() gathers them
 * into blocks that item_line() formats. The places are found in the copy but used on the text
 * itself, so both must agree character by character until the last value is read.
 */
#include "webshop/extraction/article_blocks.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "webshop/numbers.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

enum Part : std::size_t { number, price, quantity, description, vat, part_count };

/// A label in capitals, behind the line-end character that the mail has in front of it. Empty for a
/// part that the mail does not name.
using Labels = std::array<std::string, part_count>;
using Block = std::array<std::string, part_count>;

// Stands for a label without a number, as in "Menge: 2". Being below 0, it comes first in the map,
// so these blocks are written before the numbered ones.
constexpr int no_suffix = -1;
constexpr int highest_suffix = 100;
constexpr int most_spellings = 10;

/// The numbers of the texts that are looked for, in this order, and of the labels that they prove.
constexpr struct {
    // The order of the rows matters within a part, because find_labels() keeps the first hit and
    // ignores the rest.
    Part part;
    int probe;
    // May differ from the probe: when text 2298 is found, it is text 1459 that find_values() looks
    // for.
    int label;
} probes[] = {
    {number, 1287, 1287},      {number, 2292, 2292},      {number, 2293, 2293},
    {number, 2294, 2294},      {price, 1460, 1460},       {price, 2295, 2295},
    {price, 2296, 2296},       {price, 1959, 1959},       {price, 2297, 2297},
    {quantity, 2298, 1459},    {quantity, 2299, 1465},    {quantity, 1465, 1465},
    {quantity, 1459, 1459},    {description, 2300, 1286}, {description, 1448, 1448},
    {description, 2301, 2301}, {description, 1286, 1286}, {vat, 2302, 2303},
};

std::string without_blanks_before_colons(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == ':') {
            result.resize(trim_right(result).size());
        }
        result += c;
    }
    return result;
}

// The line end in front lets a label count only at the beginning of a line. It stays in the stored
// label, so the later searches are bound to line beginnings too.
Labels find_labels(Context& context, std::string_view capitals) {
    Labels labels;
    for (const auto& [part, probe, label] : probes) {
        for (const std::string_view line_end : {"\r", "\n"}) {
            if (labels[part].empty() &&
                contains(capitals, concat(line_end, upper(viewtext(context, probe))))) {
                labels[part] = concat(line_end, upper(viewtext(context, label)));
            }
        }
    }
    return labels;
}

// Accepts "" and the plain numbers from 0 to 100. Comparing with the number written anew refuses
// leading zeros, so "01" is no suffix while "1" is.
std::optional<int> suffix_of(std::string_view text) {
    if (text.empty()) {
        return no_suffix;
    }
    const auto value = parse_digits(text);
    if (!value || *value > highest_suffix || std::to_string(*value) != text) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

/// For each suffix and part, the rising places of the values. Searching the text anew for every
/// block would take the square of its length.
using ValuePlaces = std::map<int, std::array<std::vector<std::size_t>, part_count>>;

ValuePlaces find_values(std::string_view capitals, const Labels& labels) {
    ValuePlaces places;
    for (std::size_t part = 0; part < part_count; ++part) {
        const std::string& label = labels[part];
        std::size_t at = label.empty() ? capitals.npos : capitals.find(label);
        for (; at != capitals.npos; at = capitals.find(label, at)) {
            // Going on behind the label ends the search at some point and keeps the places rising,
            // which upper_bound() in item_lines() depends on.
            at += label.size();
            // Four characters hold the longest suffix and its colon. For "12: 3" the suffix is 12
            // and the value's place is three characters on; without a colon in this stretch the
            // label is passed over.
            const std::string_view behind = capitals.substr(at, std::string_view("100:").size());
            const std::size_t colon = behind.find(':');
            if (const auto suffix = suffix_of(behind.substr(0, colon));
                suffix && colon != behind.npos) {
                places[*suffix][part].push_back(at + colon + 1);
            }
        }
    }
    return places;
}

std::string item_line(Context& context, Block block) {
    if (block[quantity].empty() || (block[number].empty() && block[description].empty())) {
        return {};
    }
    // A description such as "AB_12 Hose blau" carries the number in its first word, which the
    // underscore gives away. The copy is needed because block[description] is overwritten from it.
    if (const std::string text = block[description];
        block[number].empty() && contains(text, " ") && contains(before(text, " "), "_")) {
        block[number] = before(text, " ");
        block[description] = trim(after(text, " "));
    }
    std::string& rate = block[vat];
    // Turns "EUR 3,80 (19%)" into "19%".
    if (rate.starts_with("EUR") && contains(rate, "%") && contains(rate, "(") &&
        contains(rate, ")")) {
        rate = std::string(trim(replace_all(after(rate, "("), ")", "")));
    }
    rate = rate_from_brackets(rate);
    const auto part = [&](int label, Part which) {
        return concat(viewtext(context, label), block[which], "~");
    };
    return concat(part(2304, number), part(2305, description), part(2306, quantity),
                  part(2307, price), rate.empty() ? "" : part(2308, vat), crlf);
}

std::string item_lines(Context& context, std::string_view text, const ValuePlaces& places) {
    std::string lines;
    std::size_t read_up_to = 0;
    for (const auto& [suffix, places_of_part] : places) {
        for (bool found = true; found;) {
            Block block;
            // The starting point stays fixed while a block is read, so its parts may stand in any
            // order. With numbers at 20 and 120 and quantities at 40 and 140, the first round
            // takes 20 and 40, the second 120 and 140, and the third finds nothing and ends the
            // loop.
            const std::size_t from = read_up_to;
            for (std::size_t part = 0; part < part_count; ++part) {
                const auto next = std::ranges::upper_bound(places_of_part[part], from);
                if (next != places_of_part[part].end()) {
                    block[part] = first_line(text.substr(*next));
                    read_up_to = std::max(read_up_to, *next);
                }
            }
            found = read_up_to > from;
            lines += item_line(context, std::move(block));
        }
    }
    return lines;
}

// Each round marks one way of writing the label, such as "Menge" and then "MENGE". The "#" goes
// between the line end and the word, so a marked label is not found again.
std::string with_label_marked(std::string text, const std::string& label) {
    for (int spelling = 0; spelling < most_spellings && !label.empty(); ++spelling) {
        const std::size_t at = upper(text).find(label);
        if (at == std::string::npos) {
            break;
        }
        text = replace_all(text, text.substr(at, label.size()),
                           concat(label.front(), "#", label.substr(1)));
    }
    return text;
}

}  // namespace

std::string add_webartikel(Context& context, std::string_view mail_text) {
    std::string text = without_blanks_before_colons(
        replace_all(mail_text, viewtext(context, 2290), viewtext(context, 2291)));
    const std::string capitals = upper(text);
    const Labels labels = find_labels(context, capitals);
    if (labels[quantity].empty() || (labels[number].empty() && labels[description].empty())) {
        return text;
    }
    // The values must be read before the labels are marked, because each "#" shifts the places
    // behind it.
    const std::string items = item_lines(context, text, find_values(capitals, labels));
    for (const std::string& label : labels) {
        text = with_label_marked(std::move(text), label);
    }
    return concat(text, crlf, items.empty() ? "" : crlf, items);
}

}  // namespace zodovez::webshop
