#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// The amount rounded to cents and then to the nearest multiple of five of them.
double chbetrag(double amount);

/// The sum with so many per cent added for the `sign` "+", and otherwise taken off.
double percent(double sum, double rate, std::string_view sign);

/// The trimmed text with zeros in front, up to `length`. A longer one is not cut.
std::string nullfill(std::string_view text, std::size_t length);

/// The digits of the text.
std::string numstr(std::string_view text);

/// Puts points between the thousands of a number with or without a decimal comma.
std::string dezpoint(std::string_view number);

/// Exchanges points and commas.
std::string uspreis(std::string_view number);

/// A German telephone number without its marks and country prefix; empty when it is none.
std::string retourenr(Context& context, std::string_view number);

/// Four random groups of three digits with points between, no two neighbours alike.
std::string idzufall();

}  // namespace zodovez::webshop
