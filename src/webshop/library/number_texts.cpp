/*
 * Converts amounts, numbers and telephone numbers between their written forms, and draws random
 * identifiers. The functions are independent of each other and keep no state between calls.
 */
#include "webshop/library/number_texts.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "webshop/words.h"

namespace zodovez::webshop {

double chbetrag(double amount) {
    // Counting in whole cents keeps the second rounding clear of binary fractions: 12.38 is 1238
    // cents, 247.6 fives, rounded to 248, which gives 12.40.
    const double cents = std::round(round_decimal(amount, 2) * 100);
    return std::round(cents / 5) * 5 / 100;
}

double percent(double sum, double rate, std::string_view sign) {
    const double share = sum / 100 * rate;
    return sign == "+" ? sum + share : sum - share;
}

std::string nullfill(std::string_view text, std::size_t length) {
    return pad_left(trim(text), std::max(length, trim(text).size()), '0');
}

std::string numstr(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, [](char c) { return !is_digit(c); });
    return digits;
}

std::string dezpoint(std::string_view number) {
    const std::string_view whole = before(number, ",");
    std::string result;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        result += whole[i];
        const std::size_t following = whole.size() - i - 1;
        // A point follows a digit when a multiple of three characters remains before the comma:
        // "1234567,89" becomes "1.234.567,89". The test for a digit keeps "-123" from becoming
        // "-.123".
        if (is_digit(whole[i]) && following > 0 && following % 3 == 0) {
            result += '.';
        }
    }
    return result.append(number.substr(whole.size()));
}

std::string uspreis(std::string_view number) {
    std::string result(number);
    for (char& c : result) {
        if (c == '.' || c == ',') {
            // Both marks are exchanged in one pass; two replacements in turn would make them all
            // alike.
            c = c == '.' ? ',' : '.';
        }
    }
    return result;
}

std::string retourenr(Context& context, std::string_view number) {
    std::string bare = replace_all(upper(number), "++", "+");
    std::erase_if(bare, [](char c) { return contains("X()/- ´"_1252, {&c, 1}); });
    // Removing the marks can bring two plus signs together, as in "+ +49", hence the first pair.
    // "+49 (30) 123456" ends as "030123456".
    bare = replace_each(bare, {{"++49", "0"}, {"+49", "0"}});
    const auto says = [&](int word) { return contains(bare, viewtext(context, word)); };
    if (says(2354) || says(2355) || says(2356) || contains(bare, "S.O.") || bare.size() < 5 ||
        bare.find_first_not_of('0') == std::string::npos) {
        return {};
    }
    for (const std::string_view prefix : {"0049", "49"}) {
        if (bare.starts_with(prefix)) {
            bare.replace(0, prefix.size(), "0");
        }
    }
    return bare;
}

std::string idzufall() {
    std::mt19937 generator(std::random_device{}());
    std::uniform_real_distribution<double> fraction;
    std::vector<std::string> groups;
    while (groups.size() < 4) {
        // The products range from 0 to 10302, and those without exactly three digits are drawn
        // again. Only neighbours are compared, so a group may return later, and nothing prevents
        // two calls from giving the same result.
        const std::string group = std::to_string(std::lround(fraction(generator) * 101) *
                                                 std::lround(fraction(generator) * 102));
        if (group.size() == 3 && (groups.empty() || group != groups.back())) {
            groups.push_back(group);
        }
    }
    return join(groups, ".");
}

}  // namespace zodovez::webshop
