#pragma once

#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// Turns the address block behind a line that begins with `marker` into eight labelled lines, from
/// "Firma: " to "Ort:", or from "Lieferfirma: " on for a `delivery`. Without the marker they have
/// no values.
std::string adresse_extract(Context& context, std::string_view text, std::string_view marker,
                            bool delivery);

}  // namespace zodovez::webshop
