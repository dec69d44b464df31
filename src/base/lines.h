#pragma once

#include <string_view>

// Lines that end with CR LF, with LF alone or with CR alone, in any mix.

namespace zodovez {

/// The line without the one line end that it may have.
inline std::string_view without_line_end(std::string_view line) {
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    } else if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

/// Takes the first line off the text, and gives it without its end.
inline std::string_view take_line(std::string_view& text) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        end = text.size();
    } else if (text.substr(end, 2) == "\r\n") {
        end += 2;
    } else {
        end += 1;
    }
    const auto line = text.substr(0, end);
    text.remove_prefix(end);
    return without_line_end(line);
}

}  // namespace zodovez
