#pragma once

#include <compare>
#include <cstddef>
#include <string_view>

#include "base/value.h"

namespace zodovez::expression {

using Operator = Value (*)(Value left, const Value& right);

/// What an arithmetic or comparing symbol does.
Operator operator_of(std::string_view symbol);

/// Orders two values of one type; texts only as far as the right one goes.
std::partial_ordering compare(const Value& left, const Value& right);

/// The remainder, which has the sign of the divisor.
double modulo(double number, double divisor);

/// Throws `limit_exceeded` for a length beyond `longest_text`.
void check_length(std::size_t length);

}  // namespace zodovez::expression
