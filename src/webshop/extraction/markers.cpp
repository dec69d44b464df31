/*
 * Cuts a value out of a text by the markers around it, and finds a line by its number. The results
 * are views into the text passed in, which must outlive them.
 */
#include "webshop/extraction/markers.h"

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"

namespace zodovez::webshop {

bool Markers::empty() const { return trim(vor).empty() && trim(hinter).empty(); }

std::optional<std::string_view> between(Context& context, std::string_view text,
                                        const Markers& markers, MarkerWarnings warnings) {
    const auto is_there = [&](std::string_view marker, int warning) {
        if (contains(text, marker)) {
            return true;
        }
        warnung(context, concat(viewtext(context, warning), trim(marker), viewtext(context, 2468)));
        return false;
    };
    if (const std::string_view vor = trim_right(markers.vor); !vor.empty()) {
        if (!is_there(vor, warnings.vor)) {
            return std::nullopt;
        }
        // The second marker is searched for only behind the first. With "=" and ";" the text
        // "a;b=c;d" gives "c".
        text = after(text, vor);
    }
    if (const std::string_view hinter = trim_right(markers.hinter); !hinter.empty()) {
        if (!is_there(hinter, warnings.hinter)) {
            return std::nullopt;
        }
        text = before(text, hinter);
    }
    return text;
}

// Clamped before the cast, since converting a double outside the range of int is undefined. -3
// becomes 0 and 2.9 becomes 2.
int line_number(double setting) { return static_cast<int>(std::clamp(setting, 0.0, 1e9)); }

std::optional<std::string_view> from_line(std::string_view text, int number) {
    // Number 3 cuts off two lines; 0 and 1 cut off none.
    for (int line = 1; line < number && !text.empty(); ++line) {
        text = after(text, crlf);
    }
    return contains(text, crlf) ? std::optional(text) : std::nullopt;
}

}  // namespace zodovez::webshop
