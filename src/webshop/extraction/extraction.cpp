/*
 * Turns the text of one mail into an order record by the rules of the two setup tables.
 * kern_bestellung() strips the markup, has article blocks rewritten if the setup asks for it, and
 * then lets the field rules and the article rules read the same text. A field rule or an article
 * line that fails means no order at all, while a payment method that is not configured only costs
 * the order that value and leaves a message in its log.
 */
#include "webshop/extraction/extraction.h"

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "webshop/extraction/article_blocks.h"
#include "webshop/extraction/clean_up.h"
#include "webshop/tables.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

// The long pattern has to stand before "&nbsp;", "</DIV>" and "<DIV>", which are parts of it;
// otherwise the empty line that it stands for would be lost.
std::string prepared_text(std::string_view mail_text) {
    const std::string text = replace_each(mail_text, {{"</DIV><DIV>&nbsp;</DIV><DIV>", "\r\n\r\n"},
                                                      {"&nbsp;", " "},
                                                      {"</FONT>", ""},
                                                      {"<FONT>", ""},
                                                      {"</DIV>", ""},
                                                      {"<DIV>", ""},
                                                      {"</BODY>", ""},
                                                      {"<BODY>", ""},
                                                      {"</HTML>", ""},
                                                      {"<HTML>", ""},
                                                      {"</HEAD>", ""},
                                                      {"<HEAD>", ""},
                                                      {"<FONT face=Arial size=2>", ""},
                                                      {"&amp;", "&"},
                                                      {"<BODY bgColor=#ffffff>", ""}});
    // Without the leading line ends, counting lines for the first article line starts at the first
    // line of content. The added one gives the last line an end too.
    return concat(without_leading_line_ends(text), crlf);
}

/// Empties a payment method that is not configured, and gives the text for the order's log.
std::string check_payment_method(Shop& shop, Record& order) {
    Context& context = shop.context;
    const std::string method = order.trimmed("ZAHLWEISE");
    const auto offers_it = [&](const PaymentSlot& slot) {
        return equal_ignoring_case(slot.dzahlweise, method);
    };
    // An empty method passes, because clean_up() fills in the default later.
    if (method.empty() || std::ranges::any_of(shop.settings.payments, offers_it)) {
        return viewtext(context, 2464);
    }
    std::string message =
        concat(viewtext(context, 2461), method, viewtext(context, 2462), viewtext(context, 2463));
    warnung(context, message);
    // Once blanked, the field gets the default method from clean_up(), so the order goes on with
    // that one.
    order.set_blank("ZAHLWEISE");
    return message;
}

}  // namespace

// Both tables are closed when this returns, so the rules have to own their values.
ExtractionRules load_extraction_rules(const Path& folder) {
    const Table setup1 = Table::open(folder / setup1dbf, Access::exclusive);
    const Table setup2 = Table::open(folder / setup2dbf, Access::exclusive);
    const Record settings = first_row(setup2);
    // The column may be missing or of another type, which counts as switched off.
    const Field* artkonvert = setup2.structure().find("ARTKONVERT");
    return {.fields = read_field_rules(setup1),
            .articles = read_article_rules(settings),
            .artkonvert = artkonvert != nullptr && artkonvert->type == FieldType::logical &&
                          settings.logical(*artkonvert)};
}

std::optional<Record> kern_bestellung(Shop& shop, const ExtractionRules& rules,
                                      const Structure& order_structure, std::string_view mail_text,
                                      std::string_view servermail) {
    Context& context = shop.context;
    trace_lines(
        context,
        {"FUNCTION: KERN_BESTELLUNG",
         "   * Diese Funktion übernimmt via Parameter die eigentliche Mail-Bestellung"_1252});
    std::string text = prepared_text(mail_text);
    // Must come before the field rules, so that they already see the appended lines and the marked
    // labels.
    if (rules.artkonvert) {
        text = add_webartikel(context, text);
    }
    Record order(order_structure);
    for (const FieldRule& rule : rules.fields) {
        if (!apply_field_rule(context, rule, text, order)) {
            return std::nullopt;
        }
    }
    // ZAHLWEISE is filled by the field rules above and completed by clean_up() below, so the check
    // belongs between them. After clean_up() a blanked method would stay empty.
    const std::string loginfo = check_payment_method(shop, order);
    const auto alleartikel = nimm_artikeldaten(context, text, rules.articles);
    // Only a missing result stops here. An empty article string goes through and gives an order
    // without articles.
    if (!alleartikel) {
        return std::nullopt;
    }
    // Set after the field rules, so these values win over anything a rule has put into the same
    // fields.
    order.set_text("SERVERMAIL", servermail);
    order.set_text("LOGINFO", loginfo);
    order.set_text("BESTDATEN", *alleartikel);
    // Stores the prepared text, with any appended article lines, not the mail as it arrived.
    order.set_text("MAILINHALT", text);
    clean_up(order, shop.settings.dzahlweise);
    return order;
}

}  // namespace zodovez::webshop
