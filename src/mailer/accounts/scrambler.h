#pragma once

#include <string>
#include <string_view>

// How JOXMAIL.INI holds a password. This is a file format and no protection.

namespace zodovez::mailer {

/// The characters of a password that are kept.
constexpr int longest_password = 20;

/// Whether `gencode` takes every character: from the blank up to code 252.
bool can_scramble(std::string_view password);

/// 40 characters that stand for the first 20 of the password. Throws `bad_argument` unless it
/// `can_scramble` them.
std::string gencode(std::string_view password);

/// The password, filled up with blanks to 20 characters. A text of another length than 40 gives
/// blanks only.
std::string degencode(std::string_view scrambled);

}  // namespace zodovez::mailer
