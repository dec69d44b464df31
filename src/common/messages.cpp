/*
 * Passes warnings, questions and detail lines to the user interface and fetches numbered texts,
 * filling in their placeholders. Boxes share one title, taken from the numbered texts when the
 * context names one.
 */
#include "common/messages.h"

#include <fmt/format.h>

#include "base/text.h"

namespace zodovez {
namespace {

std::string title(Context& context) {
    return context.message_title ? viewtext(context, *context.message_title) : "Meldung";
}

}  // namespace

void warnung(Context& context, std::string_view text) { context.ui.warn(title(context), text); }

bool meldung(Context& context, std::string_view text) {
    return context.ui.ask(title(context), text);
}

bool attempt_or_warn(Context& context, std::string_view fault, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        // Exceptions not derived from std::exception pass through to the caller.
        warnung(context, concat(fault, " ", error.what(), " Weiter mit 'OK'..."));
        return false;
    }
}

void intern_meldung(Context& context, std::string_view text) {
    context.ui.show_details(contains(text, "]") ? trim(after(text, "]")) : text);
}

std::string viewtext(Context& context, int number,
                     std::initializer_list<std::optional<std::string_view>> values) {
    std::string text(context.texts ? context.texts->text(context, number) : "");
    int placeholder = 0;
    for (const auto& value : values) {
        // Counted for missing values too, so that later ones keep their number: {nullopt, "7"}
        // leaves placeholder 1 and puts »7« for placeholder 2.
        ++placeholder;
        if (value) {
            text = replace_all(text, fmt::format("»parameter{}«"_1252, placeholder),
                               concat("»"_1252, *value, "«"_1252));
        }
    }
    return text;
}

}  // namespace zodovez
