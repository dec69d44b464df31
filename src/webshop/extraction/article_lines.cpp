/*
 * Builds the article string of a mail from the markers that surround each value.
 * nimm_artikeldaten() picks the lines and passes each to entry_of(), which cuts out the values. An
 * empty entry means that nothing is ordered there and reading goes on, whereas a missing one ends
 * the whole reading and discards the entries gathered so far.
 */
#include "webshop/extraction/article_lines.h"

#include "base/text.h"
#include "common/messages.h"
#include "webshop/article_string.h"
#include "webshop/numbers.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

// Reads from behind the label, or from the start of the line if there is none, up to the next "~".
// A result with anything but digits, blanks, "%", "." and "," is dropped, so words never pass as a
// rate.
std::string vat_rate_of(Context& context, std::string_view line) {
    const std::string label = viewtext(context, 2495);
    const std::string_view rest = contains(line, label) ? after(line, label) : line;
    std::string rate = rate_from_brackets(first_line(before(rest, "~")));
    return rate.find_first_not_of(" 0123456789%.,") == std::string::npos ? rate : "";
}

/// The entry for one article line, which is empty when nothing is ordered there. Nothing after a
/// warning.
std::optional<std::string> entry_of(Context& context, std::string_view line,
                                    const ArticleRules& rules) {
    OrderedArticle article;
    std::string description;
    // The values are references, so the loop below writes straight into the article and the
    // description.
    const struct {
        const Markers& markers;
        MarkerWarnings warnings;
        std::string& value;
    } parts[] = {{rules.artnr, {2473, 2474}, article.number},
                 {rules.preis, {2475, 2476}, article.price},
                 {rules.artbe, {2477, 2478}, description},
                 {rules.menge, {2479, 2496}, article.quantity}};
    for (const auto& part : parts) {
        // A part without markers is not configured and stays empty without a warning. Only the
        // quantity is required, which is checked after the loop.
        if (part.markers.empty()) {
            continue;
        }
        const auto value = between(context, line, part.markers, part.warnings);
        if (!value) {
            return std::nullopt;
        }
        part.value = first_line(*value);
    }
    if (rules.menge.empty()) {
        warnung(context, viewtext(context, 2480));
        return std::nullopt;
    }
    if (!rules.artbe.empty()) {
        article.description = description;
    }
    article.vat = vat_rate_of(context, line);
    return mail_amount(article.quantity) > 0 ? article_entry(article) : "";
}

}  // namespace

ArticleRules read_article_rules(const Record& settings) {
    // The column may hold a number or text, depending on the table's structure, so both are read.
    const Field& first = settings.structure().field("POSITIONAB");
    // For "ARTNR" these are the columns VOR_ARTNR and NACH_ARTNR.
    const auto markers = [&](std::string_view value) {
        return Markers{settings.text(concat("VOR_", value)), settings.text(concat("NACH_", value))};
    };
    return {.positionab = line_number(first.holds_number() ? settings.number(first)
                                                           : val2(settings.text(first))),
            .zeilenerke = settings.text("ZEILENERKE"),
            .artnr = markers("ARTNR"),
            .menge = markers("MENGE"),
            .preis = markers("PREIS"),
            .artbe = markers("ARTBE")};
}

std::optional<std::string> nimm_artikeldaten(Context& context, std::string_view mail_text,
                                             const ArticleRules& rules) {
    protokoll_write(context, "FUNCTION: NIMM_ARTIKELDATEN");
    // Must outlive the views below, which point into it.
    const std::string text = single_spaced(mail_text);
    auto rest = rules.positionab > 0 ? from_line(text, rules.positionab)
                                     : std::optional<std::string_view>(text);
    if (!rest) {
        warnung(context, concat(viewtext(context, 2471), std::to_string(rules.positionab),
                                viewtext(context, 2472)));
        return std::nullopt;
    }
    const std::string_view start = trim(rules.zeilenerke);
    if (start.empty()) {
        // The whole mail is one article here, and its markers are looked for in the mail as it
        // came, not in the single-spaced text. The first line then only decides whether there is
        // anything to read.
        return is_blank(*rest) ? "" : entry_of(context, mail_text, rules);
    }
    std::string entries;
    while (!rest->empty()) {
        const std::string_view line = take_piece(*rest, crlf);
        if (line.starts_with(start)) {
            const auto entry = entry_of(context, line, rules);
            if (!entry) {
                return std::nullopt;
            }
            entries += *entry;
            context.ui.repaint();
        }
    }
    return entries;
}

}  // namespace zodovez::webshop
