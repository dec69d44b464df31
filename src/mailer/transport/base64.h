#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Base64 for attachments, in one pass over their bytes: the mail library's streams took most of a
// fetch's instructions for the packages.

namespace zodovez::mailer {

/// The bytes in base64 with padding, in lines of `line_length` characters, a positive multiple of
/// four, as the mail library writes them: a full line ends with CR LF, a shorter last one without.
std::string base64_lines(std::string_view bytes, std::size_t line_length);

/// The bytes of a body in plain base64: the alphabet, with padding at its end only to a multiple
/// of four characters, and blanks, tabs and line ends anywhere. Nothing for any other body, which
/// is then a case for a lenient decoder.
std::optional<std::string> plain_base64_decoded(std::string_view body);

}  // namespace zodovez::mailer
