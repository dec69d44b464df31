#pragma once

#include <variant>

#include "base/date.h"
#include "base/value_text.h"

namespace zodovez {

/// What a field holds or an expression gives.
using Value = std::variant<Text, double, bool, Date, DateTime>;

}  // namespace zodovez
