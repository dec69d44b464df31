#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez {

/// Shows a warning and returns when the user has confirmed it.
void warnung(Context& context, std::string_view text);

/// Asks a question; true for yes.
bool meldung(Context& context, std::string_view text);

/// Runs a step. When it fails, warns with `fault` and the reason, and gives false.
bool attempt_or_warn(Context& context, std::string_view fault, const std::function<void()>& step);

/// Shows the text in the Details line, without a leading code such as "[300]".
void intern_meldung(Context& context, std::string_view text);

/// The numbered text, with the values put in guillemets in place of its placeholders 1 to 5.
/// A placeholder without a value stays.
std::string viewtext(Context& context, int number,
                     std::initializer_list<std::optional<std::string_view>> values = {});

}  // namespace zodovez
