#pragma once

#include <optional>
#include <span>
#include <string>

#include "webshop/scripts/binding.h"

namespace zodovez::webshop {

/// The procedures of the program that scripts can call. The steps of the mail cycle are not among
/// them: a script runs inside one, and would have mails and orders taken twice.
std::span<const Binding> bindings();

/// What a script calls by that name in capitals: one of those procedures, a selection list with
/// the number of an entry, or a common dBASE function.
std::optional<Binding> find_binding(const Shop& shop, const std::string& name);

}  // namespace zodovez::webshop
