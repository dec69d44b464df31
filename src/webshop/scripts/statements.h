#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zodovez::webshop {

/// One line of a script. Its texts are views into the script.
struct Statement {
    enum class Kind {
        nothing,
        warning,
        replacement,
        assignment,
        declaration,
        branch,  ///< IF and DO WHILE, which jump when their condition fails
        jump,    ///< ELSE, ENDDO and EXIT
        unknown,
    };

    std::string_view line;
    Kind kind = Kind::nothing;
    std::string_view operand{};  ///< the expression, or the names of a declaration
    std::string_view target{};
    std::size_t jump_to = 0;
};

/// The trimmed lines that are not empty. They end at carriage returns.
std::vector<std::string_view> script_lines(std::string_view text);

/// Whether the line begins with the keyword, in any letter case.
bool begins_with(std::string_view line, std::string_view keyword);

/// Whether the line has an "=" with something in front of it that can name a variable.
bool ifvariablenzuweisung(std::string_view line);

/// Tells the lines apart and pairs the blocks. One that is not closed runs to the end of the
/// script. Throws `limit_exceeded` for more than 64 blocks within each other.
std::vector<Statement> statements_of(std::string_view script);

}  // namespace zodovez::webshop
