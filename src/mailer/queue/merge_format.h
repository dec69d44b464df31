#pragma once

#include <string>
#include <string_view>

namespace zodovez::mailer {

/// Marks the line in which it stands for removal.
inline constexpr std::string_view removal_mark = "<<NOT>>";

/// The value as the "width,decimals,codes" of a placeholder ask for it.
std::string formatted_field(std::string_view value, std::string_view format);

}  // namespace zodovez::mailer
