#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// For a mail that lists each article as a block of lines such as "Menge1: 2": appends one uniform
/// line for each block, and puts "#" in front of the mail's own labels.
std::string add_webartikel(Context& context, std::string_view mail_text);

}  // namespace zodovez::webshop
