#include "webshop/email_address.h"

#include <algorithm>

#include "base/text.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::string_view address_characters = "abcdefghijklmnopqrstuvwxyz0123456789-_.ßäöü"_1252;

std::string address_around_first_at(std::string_view line) {
    std::string_view local = before(line, "@");
    std::string_view domain = after(line, "@");
    if (const auto other = local.find_last_not_of(address_characters); other != local.npos) {
        local.remove_prefix(other + 1);
    }
    domain = domain.substr(0, domain.find_first_not_of(address_characters));
    return local.empty() || domain.empty() ? "" : concat(local, "@", domain);
}

}  // namespace

bool email_ok(std::string_view address) {
    const std::string capitals = upper(trim(address));
    return contains(capitals, ".") && !contains(capitals, "@.") &&
           capitals.find_first_of("ÄÖÜ"_1252) == std::string::npos &&
           std::ranges::count(capitals, '@') <= 1 && !capitals.ends_with('.') &&
           !capitals.ends_with('@');
}

std::string email_erkennung(std::string_view text) {
    while (!text.empty()) {
        const std::string_view line = take_piece(text, "\r");
        if (!contains(line, "@") || !contains(line, ".")) {
            continue;
        }
        std::string address = address_around_first_at(lower(replace_all(line, "\n", "")));
        if (!address.empty()) {
            return address;
        }
    }
    return {};
}

}  // namespace zodovez::webshop
