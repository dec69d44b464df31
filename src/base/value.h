#pragma once

#include <string>
#include <variant>

#include "base/date.h"

namespace zodovez {

/// What a field holds or an expression gives.
using Value = std::variant<std::string, double, bool, Date, DateTime>;

}  // namespace zodovez
