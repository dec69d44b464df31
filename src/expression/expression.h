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

/// What an expression can give, as far as its text and the types of its names tell, whatever the
/// names hold.
struct Shape {
    enum class Type { unknown, text, number, date, date_time, logical };

    Type type = Type::unknown;
    /// The most characters that a text can have; nothing when that is not known.
    std::optional<std::size_t> width{};
    /// The value, when it is the same at every evaluation.
    std::optional<Value> constant{};
};

/// The shape of a value that is known.
Shape shape_of(const Value& value);

struct Function {
    std::size_t least_arguments = 0;
    std::size_t most_arguments = 0;
    std::function<Value(Arguments)> call;
    /// The shape of the result for arguments of these shapes. Unknown without it.
    std::function<Shape(std::span<const Shape>)> shape{};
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
    /// What a name can hold. Unknown unless the scope tells.
    virtual Shape shape(const std::string& /*name*/) const { return {}; }
    virtual Shape member_shape(const std::string& /*alias*/, const std::string& name) const {
        return shape(name);
    }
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
    /// What every evaluation gives, when it gives a value at all.
    const Shape& shape() const { return shape_; }

private:
    std::function<Value()> evaluate_;
    Shape shape_;
};

}  // namespace zodovez::expression
