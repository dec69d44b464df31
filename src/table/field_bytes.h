#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "table/structure.h"

// Values as a record holds them.

namespace zodovez::storage {

/// Blanks and the asterisks of an overflow give 0.
double decode_number(const Field& field, std::string_view bytes);
/// `decode_number` for a number stored as text, with the field's decimals.
double decode_text_number(std::string_view bytes, int decimals);
/// Nothing when the field cannot hold the number.
std::optional<std::string> encode_number(const Field& field, double number);

/// Rounded to seconds.
DateTime decode_moment(std::string_view bytes);
std::string encode_moment(DateTime moment);

/// The block that a memo field points to, 0 for none. Nothing when the bytes are no pointer.
std::optional<std::uint32_t> decode_memo_pointer(std::string_view bytes);
std::string encode_memo_pointer(const Field& field, std::uint32_t block);

}  // namespace zodovez::storage
