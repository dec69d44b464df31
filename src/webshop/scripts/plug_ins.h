#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webshop/scripts/script_run.h"

namespace zodovez::webshop {

inline constexpr std::string_view plug_in_file = "WEBSHOP.PLG";

/// A mail as the plug-ins have rewritten it. All three are trimmed.
struct PlugInResult {
    std::string textblock;
    std::string betreff;
    std::string absender;
};

/// Runs the sections of WEBSHOP.PLG that are meant for the mail. Nothing unless they change its
/// text. A section that passes a bound is logged, and leaves text and sender as they were.
std::optional<PlugInResult> web_plugin(ScriptRun& run, std::string_view subject,
                                       std::string_view text, std::string_view sender);

}  // namespace zodovez::webshop
