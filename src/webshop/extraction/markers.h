#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// The texts in front of and behind a value. Either may be empty; trailing blanks do not count.
struct Markers {
    std::string vor;
    std::string hinter;

    bool empty() const;
};

/// The numbers of the texts that begin the warnings about the two markers.
struct MarkerWarnings {
    int vor;
    int hinter;
};

/// The text between the markers. Nothing, after a warning, when one of them is missing.
std::optional<std::string_view> between(Context& context, std::string_view text,
                                        const Markers& markers, MarkerWarnings warnings);

/// A setting as the number of a line; 0 for none.
int line_number(double setting);

/// The text from line `number` on, counted from 1. Nothing unless that line has its line end.
std::optional<std::string_view> from_line(std::string_view text, int number);

}  // namespace zodovez::webshop
