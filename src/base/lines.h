#pragma once

#include <string_view>

#include "base/text.h"

// Lines that end with CR LF or with LF alone.

namespace zodovez {

inline std::string_view without_line_end(std::string_view line) {
    for (const char end : {'\n', '\r'}) {
        if (line.ends_with(end)) {
            line.remove_suffix(1);
        }
    }
    return line;
}

/// Takes the first line off the text, and gives it without its end.
inline std::string_view take_line(std::string_view& text) {
    const auto line = text.substr(0, before(text, "\n").size() + 1);
    text.remove_prefix(line.size());
    return without_line_end(line);
}

}  // namespace zodovez
