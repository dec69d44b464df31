#pragma once

#include <string>
#include <string_view>

#include "base/value.h"
#include "common/settings.h"

namespace zodovez::webshop {

/// A logical value as ".T." or ".F."; any other as it is.
Value cont(const Value& value);

/// Gives a key of the loaded settings a new value. No file is written.
void write_init(Settings& office, std::string_view key, const Value& value);

/// The value as a message shows it.
std::string display_text(const Value& value);

/// The password as JOXMAIL.INI holds it, without the no-break spaces that pasting brings along.
std::string gencode(std::string_view password);

/// The name of the standard index, of which orderpost has none.
inline std::string stindex() { return {}; }

}  // namespace zodovez::webshop
