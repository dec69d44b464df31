#pragma once

#include <string>
#include <string_view>

#include "webshop/scripts/script_run.h"

namespace zodovez::webshop {

/// Runs a script on the text, and gives what it leaves in `textblock`. A line that fails is logged
/// and has no effect. Throws `limit_exceeded` when the script passes one of its bounds.
std::string script_joxteil(ScriptRun& run, std::string_view text, std::string_view script);

}  // namespace zodovez::webshop
