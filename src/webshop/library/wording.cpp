#include "webshop/library/wording.h"

#include <array>
#include <optional>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

std::string within(Context& context, int text, int days) {
    return concat(viewtext(context, text), " ", std::to_string(days), " Tagen");
}

std::optional<std::string> terms_of_method(Context& context, std::string_view method,
                                           int net_days) {
    const auto is = [&](int name) { return upper(trim(method)) == viewtext(context, name); };
    for (const auto& [name, terms] : {std::pair{2357, 2267}, {2358, 2309}, {2359, 2268}}) {
        if (is(name)) {
            return viewtext(context, terms);
        }
    }
    if (is(2360)) {
        return viewtext(context, 2269) +
               (net_days > 0 ? " " + within(context, 2270, net_days) : "");
    }
    return std::nullopt;
}

/// "Sehr geehrter Herr" or "Sehr geehrte Frau" with the title; nothing for other salutations.
std::optional<std::string> personal_salutation(Context& context, std::string_view salutation,
                                               std::string_view title) {
    const std::string doctor = viewtext(context, 2240);
    const std::string spoken = replace_each(title, {{viewtext(context, 2258), doctor},
                                                    {viewtext(context, 2260), doctor},
                                                    {viewtext(context, 2261), doctor},
                                                    {viewtext(context, 2262), " "},
                                                    {"  ", " "}});
    for (const auto& [word, greeting] : {std::pair{2221, 2264}, {2265, 2266}}) {
        if (trim(salutation).starts_with(viewtext(context, word))) {
            return join_words({viewtext(context, greeting), spoken});
        }
    }
    return std::nullopt;
}

}  // namespace

std::string zahlweisentext(Context& context, std::string_view method, int net_days, int days1,
                           double percent1, int days2, double percent2) {
    if (auto terms = terms_of_method(context, method, net_days)) {
        return *terms;
    }
    const auto text = [&](int number) { return viewtext(context, number); };
    const auto discount = [&](double percent, int words, int days, int unit) {
        return concat(decimal_text(percent, 2), text(words), std::to_string(days), text(unit));
    };
    if (net_days > 0 && days1 == 0) {
        return within(context, 2272, net_days);
    }
    if (net_days < 0 || days1 <= 0 || days2 < 0) {
        return text(2271);
    }
    if (net_days == 0) {
        return days2 == 0 ? discount(percent1, 2280, days1, 2281)
                          : concat(discount(percent1, 2282, days1, 2283), crlf,
                                   discount(percent2, 2284, days2, 2285));
    }
    const std::string first = decimal_text(percent1, 2);
    return days2 == 0
               ? concat(within(context, 2273, net_days), crlf,
                        join_words({first, text(2274), std::to_string(days1), text(2275)}))
               : concat(within(context, 2276, net_days), crlf, first, " ",
                        within(context, 2277, days1), crlf, discount(percent2, 2278, days2, 2279));
}

std::string briefanrede(Context& context, std::string_view salutation, std::string_view title,
                        std::string_view fallback) {
    return trim(salutation).empty()
               ? viewtext(context, 2263)
               : personal_salutation(context, salutation, title).value_or(std::string(fallback));
}

std::string briefanrede2(Context& context, std::string_view salutation, std::string_view title,
                         std::string_view first_name, std::string_view surname) {
    const auto greeting = personal_salutation(context, salutation, title);
    return greeting && !trim(surname).empty() ? join_words({*greeting, first_name, surname}) + ","
                                              : viewtext(context, 2243);
}

std::string cmonthgerman(Context& context, Date date) {
    constexpr std::array names = {2257, 2246, 2247, 2248, 2249, 2250,
                                  2255, 2251, 2252, 2253, 2256, 2254};
    return date.empty() ? "" : viewtext(context, names[static_cast<std::size_t>(date.month() - 1)]);
}

}  // namespace zodovez::webshop
