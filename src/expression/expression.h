#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/value.h"

// dBASE expressions over texts, numbers, dates and logical values, in any letter case:
//
//   literals     'text' "text" [text] 12 1.5 .T. .F.
//   operators    ( )   + - (sign)   ^ **   * / %   + -   = == <> # != < > <= >= =< => $
//                .NOT. !   .AND.   .OR.
//   names        NAME, ALIAS.NAME and ALIAS->NAME (see `Scope::member`), FUNCTION(a, b)
//
// `=` and its opposites compare texts only as far as the right one goes; `==` compares them whole.
// `.AND.`, `.OR.` and IIF evaluate no more than they need.

namespace zodovez::expression {

using Arguments = std::span<const Value>;
using Variable = std::function<Value()>;

struct Function {
    std::size_t least_arguments = 0;
    std::size_t most_arguments = 0;
    std::function<Value(Arguments)> call;
};

/// What the names of an expression mean. Names are asked for in capitals and once, while parsing.
class Scope {
public:
    virtual ~Scope() = default;
    virtual std::optional<Variable> variable(const std::string& name) const = 0;
    /// A name behind an alias, which is dropped unless the scope knows better.
    virtual std::optional<Variable> member(const std::string& /*alias*/,
                                           const std::string& name) const {
        return variable(name);
    }
    virtual std::optional<Function> function(const std::string& name) const = 0;
};

/// No evaluation makes a longer text; it throws `limit_exceeded` instead.
inline constexpr std::size_t longest_text = std::size_t{16} << 20;

class Expression {
public:
    /// Throws `syntax`, `unknown_name`, `bad_argument` or, for too deep a nesting,
    /// `limit_exceeded`.
    Expression(std::string_view source, const Scope& scope);

    /// Throws `type_mismatch`, `bad_argument` or `limit_exceeded`, and whatever the names throw.
    Value evaluate() const { return evaluate_(); }

private:
    std::function<Value()> evaluate_;
};

}  // namespace zodovez::expression
