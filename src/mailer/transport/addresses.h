#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zodovez::mailer {

/// The bare address in `a@b`, `a@b (Name)` or `Name <a@b>`, whatever the name holds.
std::string bare_address(std::string_view mailbox);

/// The bare addresses of a list with commas or semicolons. A list that holds a control character
/// is not taken apart, so that a line break cannot add a recipient.
std::vector<std::string> recipients_in(std::string_view list);

/// Whether the address can stand in a header and in an SMTP command as it is.
bool is_safe_address(std::string_view address);

/// The text with a blank in place of each control character.
std::string on_one_line(std::string_view text);

}  // namespace zodovez::mailer
