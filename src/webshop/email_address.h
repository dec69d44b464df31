#pragma once

#include <string>
#include <string_view>

namespace zodovez::webshop {

/// Whether the address is plausible. One without any "@" passes.
bool email_ok(std::string_view address);

/// The first e-mail address in the text, in small letters; empty when there is none.
std::string email_erkennung(std::string_view text);

}  // namespace zodovez::webshop
