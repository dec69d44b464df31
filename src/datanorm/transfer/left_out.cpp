/*
 * Collects article numbers by reason and turns them into two reports: the full lists for the error
 * log and a shortened message for the user. Both walk the same map, so the reasons come in the
 * order of the enumeration.
 */
#include "datanorm/transfer/left_out.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "base/text.h"
#include "common/messages.h"

namespace zodovez::datanorm {
namespace {

constexpr std::size_t numbers_shown = 5;

std::string_view in_words(LeftOut::Reason reason) {
    switch (reason) {
        case LeftOut::Reason::bad_price:
            return "Preis unlesbar oder zu hoch";
        case LeftOut::Reason::price_too_wide:
            return "Errechneter Preis passt nicht in die Datenbank";
        case LeftOut::Reason::ambiguous_number:
            return "Artikelnummer nach dem Kürzen oder Aufstocken nicht eindeutig"_1252;
        case LeftOut::Reason::locked:
            return "Datensatz gesperrt";
        // Leaves the switch for the text after it, so that each path through the function returns
        // one.
        case LeftOut::Reason::changed_meanwhile:
            break;
    }
    return "Artikel während des Imports gelöscht oder umbenannt"_1252;
}

}  // namespace

void LeftOut::add(Reason reason, std::string_view number) {
    // The first number of a reason creates its list, so a reason found in the map has at least one
    // number.
    numbers_[reason].emplace_back(number.empty() ? "(ohne Nummer)" : number);
}

void LeftOut::log(Context& context) const {
    for (const auto& [reason, numbers] : numbers_) {
        log_error(context, ErrorNumber::left_out,
                  fmt::format("{} Artikel nicht übernommen ({}): {}"_1252, numbers.size(),
                              in_words(reason), join(numbers, ", ")));
    }
}

void LeftOut::warn(Context& context) const {
    std::size_t count = 0;
    std::string list;
    for (const auto& [reason, numbers] : numbers_) {
        // `first` on a span must not ask for more than there is, hence the minimum. Of seven
        // numbers five are shown, followed by dots; of five all are shown, without dots.
        const auto first = std::span(numbers).first(std::min(numbers.size(), numbers_shown));
        count += numbers.size();
        list += concat(in_words(reason), ": ", join(first, ", "),
                       first.size() < numbers.size() ? ", ..." : "", crlf);
    }
    if (count != 0) {
        warnung(context,
                fmt::format("{} Artikel {} nicht übernommen!\r\n\r\n{}\r\nAlle Nummern "
                            "stehen in der Datei '{}'. Weiter mit 'OK'..."_1252,
                            count, count == 1 ? "wurde" : "wurden", list, context.log.style.file));
    }
}

}  // namespace zodovez::datanorm
