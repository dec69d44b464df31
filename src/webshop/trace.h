#pragma once

#include <initializer_list>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// Appends a line to the trace LOGINFO.LST, while TEST.INF exists. Never fails.
void protokoll_write(Context& context, std::string_view text);
/// The same for several lines.
void trace_lines(Context& context, std::initializer_list<std::string_view> lines);

}  // namespace zodovez::webshop
