#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A packed number has its highest byte first, and the bits of each byte mirrored.

namespace zodovez::webshop {

/// The byte whose bits, from the lowest on, are set where the text has a "1"; and back.
std::string hm_bytec(std::string_view bits);
std::string hm_byted(std::string_view byte);

/// `hm_bytec` for each eight characters.
std::string c32to8(std::string_view bits);

/// The number packed into two or three bytes. Throws `numeric_overflow` when it does not fit.
std::string num2byte(std::size_t number);
std::string num3byte(std::size_t number);

/// The number in the first two or three bytes. Throws `bad_input` when there are fewer.
std::size_t byte2num(std::string_view bytes);
std::size_t byte3num(std::string_view bytes);

/// A frame of an empty name and the data, each behind its packed length.
std::string stufe1(std::string_view data);

/// The data of a frame. Throws `bad_input` when it is cut short.
std::string estufe1(std::string_view frame);

/// The text's length in 15 digits, and the text compressed. Empty when that takes more than 1.2
/// times its length, as a very short text does.
std::string hm(std::string_view text);

/// The text that `hm` was given. Empty for anything else, and for more than 64 MB.
std::string hm2(std::string_view packed);

}  // namespace zodovez::webshop
