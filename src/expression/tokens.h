#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace zodovez::expression {

struct Token {
    enum class Kind { literal, name, symbol, end };

    Kind kind = Kind::end;
    /// A name in capitals, or a symbol in the one spelling that the parser knows.
    std::string text{};
    Value value{};
};

/// The tokens of an expression, the last being the end. Throws `syntax`.
std::vector<Token> tokens_of(std::string_view source);

}  // namespace zodovez::expression
