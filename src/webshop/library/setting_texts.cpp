#include "webshop/library/setting_texts.h"

#include <cmath>

#include "base/decimal.h"
#include "base/text.h"
#include "expression/functions.h"
#include "mailer/accounts/scrambler.h"

namespace zodovez::webshop {

Value cont(const Value& value) {
    const bool* logical = std::get_if<bool>(&value);
    return logical == nullptr ? value : std::string(*logical ? ".T." : ".F.");
}

void write_init(Settings& office, std::string_view key, const Value& value) {
    const double* number = std::get_if<double>(&value);
    const int decimals = lower(key).starts_with("eurokurs") ? 6 : 2;
    office.change(key, number != nullptr ? decimal_text(*number, decimals) : display_text(value));
}

std::string display_text(const Value& value) {
    if (const double* number = std::get_if<double>(&value)) {
        return decimal_text(*number, *number == std::trunc(*number) ? 0 : 2);
    }
    const Value plain = cont(value);
    const auto* text = std::get_if<Text>(&plain);
    return text != nullptr ? text->string() : expression::as_date(value).german();
}

std::string gencode(std::string_view password) {
    return mailer::gencode(replace_all(password, "\xA0", ""));
}

}  // namespace zodovez::webshop
