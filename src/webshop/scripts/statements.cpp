#include "webshop/scripts/statements.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::webshop {
namespace {

using Kind = Statement::Kind;

constexpr std::size_t deepest_nesting = 64;

Statement statement_of(std::string_view line) {
    const auto behind = [&](std::string_view keyword) { return line.substr(keyword.size()); };
    const std::string capitals = upper(line);
    const std::string_view target = trim(before(line, "="));
    if (line.starts_with('*')) {
        return {line};
    }
    if (capitals.starts_with("WARNUNG(")) {
        const std::string_view rest = behind("WARNUNG(");
        return {line, Kind::warning, rest.substr(0, rest.size() - 1)};
    }
    if (contains(replace_all(capitals, " ", ""), "=STRTRAN(")) {
        return target.empty()
                   ? Statement{line}
                   : Statement{line, Kind::replacement,
                               line.substr(
                                   std::min(capitals.find("STRTRAN", line.find('=')), line.size())),
                               target};
    }
    if (capitals.starts_with("IF ")) {
        return {line, Kind::branch, behind("IF ")};
    }
    if (capitals.starts_with("ENDIF")) {
        return {line};
    }
    if (ifvariablenzuweisung(line)) {
        return {line, Kind::assignment, after(line, "="), target};
    }
    if (capitals.starts_with("PUBLIC")) {
        return {line, Kind::declaration, behind("PUBLIC")};
    }
    if (capitals.starts_with("DO WHILE ")) {
        return {line, Kind::branch, behind("DO WHILE ")};
    }
    const bool jumps = capitals.starts_with("ELSE") || capitals.starts_with("ENDDO") ||
                       capitals.starts_with("EXIT");
    return {line, jumps ? Kind::jump : Kind::unknown};
}

/// An open block, and the lines that jump to its end.
struct Block {
    std::size_t head;
    std::vector<std::size_t> leaving;
};

/// Sets the jumps in one walk over the statements. IF blocks and loops pair independently.
class Pairing {
public:
    explicit Pairing(std::vector<Statement>& statements) : statements_(statements) {}

    void visit(std::size_t place) {
        Statement& statement = statements_[place];
        const auto is_jump = [&](std::string_view keyword) {
            return statement.kind == Kind::jump && begins_with(statement.line, keyword);
        };
        statement.jump_to = statements_.size();
        if (begins_with(statement.line, "IF ")) {
            open(conditions_, place);
        } else if (begins_with(statement.line, "DO WHILE ")) {
            open(loops_, place);
        } else if (begins_with(statement.line, "ENDIF")) {
            end_condition(place);
        } else if (is_jump("ELSE")) {
            begin_other_branch(place);
        } else if (statement.kind == Kind::jump && loops_.empty()) {
            statement.kind = Kind::nothing;
        } else if (is_jump("EXIT")) {
            loops_.back().leaving.push_back(place);
        } else if (is_jump("ENDDO")) {
            statement.jump_to = loops_.back().head;
            lead_behind(place, loops_.back().leaving);
            loops_.pop_back();
        }
    }

private:
    void open(std::vector<Block>& blocks, std::size_t place) {
        if (conditions_.size() + loops_.size() > deepest_nesting) {
            throw Error(ErrorNumber::limit_exceeded, "Das Skript ist zu tief geschachtelt.");
        }
        blocks.push_back({place, {place}});
    }

    void begin_other_branch(std::size_t place) {
        Block& block = conditions_.back();
        if (std::erase(block.leaving, block.head) > 0) {
            lead_behind(place, {block.head});
        }
        block.leaving.push_back(place);
    }

    void end_condition(std::size_t place) {
        lead_behind(place, std::exchange(conditions_.back().leaving, {}));
        if (conditions_.size() > 1) {
            conditions_.pop_back();
        }
    }

    void lead_behind(std::size_t place, const std::vector<std::size_t>& jumping) {
        for (const std::size_t from : jumping) {
            statements_[from].jump_to = place + 1;
        }
    }

    std::vector<Statement>& statements_;
    /// The first stands for the script itself, and takes an ELSE or ENDIF that has no IF.
    std::vector<Block> conditions_{{statements_.size(), {}}};
    std::vector<Block> loops_;
};

}  // namespace

std::vector<std::string_view> script_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : split(text, "\r")) {
        // Editors indent with tabs.
        line.remove_prefix(std::min(line.find_first_not_of(" \t\n"), line.size()));
        if (!line.empty()) {
            lines.push_back(line.substr(0, line.find_last_not_of(" \t\n") + 1));
        }
    }
    return lines;
}

bool begins_with(std::string_view line, std::string_view keyword) {
    return equal_ignoring_case(line.substr(0, keyword.size()), keyword);
}

bool ifvariablenzuweisung(std::string_view line) {
    const std::string target = upper(trim(before(line, "=")));
    return contains(line, "=") && !target.empty() && std::ranges::all_of(target, [](char c) {
               return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '.' || c == '&';
           });
}

std::vector<Statement> statements_of(std::string_view script) {
    std::vector<Statement> statements;
    for (const std::string_view line : script_lines(script)) {
        statements.push_back(statement_of(line));
    }
    Pairing pairing(statements);
    for (std::size_t place = 0; place < statements.size(); ++place) {
        pairing.visit(place);
    }
    return statements;
}

}  // namespace zodovez::webshop
