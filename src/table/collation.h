#pragma once

#include <string>
#include <string_view>

namespace zodovez::storage {

/// A text in the collation GENERAL, which ignores letter case and trailing blanks. A key is the
/// weights and then the accents.
struct Collated {
    std::string weights;
    std::string accents;
};

Collated collate_general(std::string_view text);

}  // namespace zodovez::storage
