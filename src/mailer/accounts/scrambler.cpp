#include "mailer/accounts/scrambler.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

constexpr auto length = static_cast<std::size_t>(longest_password);
constexpr int offset = 3;
constexpr char first_filler = 'A';

}  // namespace

bool can_scramble(std::string_view password) {
    return std::ranges::all_of(
        password, [](unsigned char code) { return code >= ' ' && code + offset <= 255; });
}

std::string gencode(std::string_view password) {
    const std::string padded = pad_right(password, length);
    if (!can_scramble(padded)) {
        throw Error(ErrorNumber::bad_argument, "Das Kennwort enthält ein ungültiges Zeichen."_1252);
    }
    std::string scrambled;
    for (std::size_t i = 0; i < length; ++i) {
        scrambled += static_cast<char>(padded[length - 1 - i] + offset);
        scrambled += static_cast<char>(first_filler + i);
    }
    return scrambled;
}

std::string degencode(std::string_view scrambled) {
    std::string password(length, ' ');
    if (scrambled.size() == 2 * length) {
        for (std::size_t i = 0; i < length; ++i) {
            password[length - 1 - i] = static_cast<char>(scrambled[2 * i] - offset);
        }
    }
    return password;
}

}  // namespace zodovez::mailer
