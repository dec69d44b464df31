/*
 * Turns the text of an expression into a tree of closures, so that evaluating it needs no further
 * parsing. The parser descends from the loosest operators to the tightest and gives parts that
 * pair a closure with a shape: what is known beforehand of type, width and constant value. Parts
 * with constant operands are evaluated during parsing to sharpen their shape. Names and functions
 * are looked up in the scope while parsing, so an unknown one fails there and not at evaluation.
 */
#include "expression/expression.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "expression/functions.h"
#include "expression/operators.h"
#include "expression/tokens.h"

namespace zodovez::expression {
namespace {

using Node = std::function<Value()>;
using Type = Shape::Type;

// Both parsing and evaluating recurse, so these bound the stack.
constexpr std::size_t most_tokens = 1000;
// Parentheses, arguments, NOT and signs take a level each. A chain such as 1 + 1 + 1 is read in a
// loop and takes none, but its closures nest to the left, one for each operator, so there the
// token limit bounds the depth of evaluation.
constexpr int deepest_nesting = 64;

/// A piece of the expression: how to evaluate it, and what it can give.
struct Part {
    Node node;
    Shape shape;
};

[[noreturn]] void refuse_as_too_complex() {
    throw Error(ErrorNumber::limit_exceeded, "Der Ausdruck ist zu lang oder zu tief geschachtelt.");
}

void check_argument_count(const std::string& name, bool right) {
    if (!right) {
        throw Error(ErrorNumber::bad_argument,
                    concat("Die Funktion '", name, "' hat zu viele oder zu wenige Argumente."));
    }
}

bool all_constant(std::span<const Shape> shapes) {
    // An empty list counts as constant too, since `all_of` is true for it. `call` has to guard
    // against that for functions without arguments.
    return std::ranges::all_of(shapes,
                               [](const Shape& shape) { return shape.constant.has_value(); });
}

/// A piece whose operands are all constant is evaluated once, here. One that fails does so at each
/// evaluation, as it would have anyway.
Part folded(Node node, Shape shape, std::span<const Shape> operands) {
    // Only the shape gains by this: the closure is returned unchanged and computes again at each
    // evaluation. If it succeeds, the shape of the actual value replaces the predicted one; if it
    // throws an `Error`, the prediction stays, without a constant.
    if (all_constant(operands)) {
        try {
            shape = shape_of(node());
        } catch (const Error&) {
            shape.constant.reset();
        }
    }
    return {std::move(node), std::move(shape)};
}

std::optional<std::size_t> sum_of(std::optional<std::size_t> a, std::optional<std::size_t> b) {
    return a && b ? std::optional(*a + *b) : std::nullopt;
}

Shape logical_shape(bool known) { return {known ? Type::logical : Type::unknown}; }

/// What an operator gives for operands of these types.
Shape operated(std::string_view symbol, const Shape& left, const Shape& right) {
    const auto both = [&](Type type) { return left.type == type && right.type == type; };
    if (symbol == "+" || symbol == "-") {
        if (both(Type::text)) {
            // Both operators are taken to keep the full length of both texts: widths 3 and 4 give
            // 7. If either is unknown, so is the sum.
            return {Type::text, sum_of(left.width, right.width)};
        }
        if (both(Type::date) && symbol == "-") {
            return {Type::number};
        }
        if ((left.type == Type::date && right.type == Type::number) ||
            (symbol == "+" && left.type == Type::number && right.type == Type::date)) {
            // A date + 30 and 30 + a date give a date. 30 - a date matches nothing here and ends
            // as unknown below.
            return {Type::date};
        }
    } else if (symbol == "$") {
        return logical_shape(both(Type::text));
    } else if (contains("*/%^", symbol)) {
        return {both(Type::number) ? Type::number : Type::unknown};
    } else {
        // What remains are the comparisons. Their result is sure to be logical only if both types
        // are known and equal.
        return logical_shape(left.type != Type::unknown && left.type == right.type);
    }
    return {both(Type::number) ? Type::number : Type::unknown};
}

Shape chosen(const Shape& condition, const Shape& yes, const Shape& no) {
    if (condition.type != Type::logical || yes.type != no.type) {
        return {};
    }
    // With a constant condition the shape is exactly that of the chosen branch, its constant
    // included. Otherwise only type and width are given: branches of widths 3 and 8 give 8, so
    // that either result fits.
    if (condition.constant) {
        return std::get<bool>(*condition.constant) ? yes : no;
    }
    return {yes.type,
            yes.width && no.width ? std::optional(std::max(*yes.width, *no.width)) : std::nullopt};
}

Part choice(std::vector<Part> arguments) {
    check_argument_count("IIF", arguments.size() == 3);
    Shape shape = chosen(arguments[0].shape, arguments[1].shape, arguments[2].shape);
    // Only the chosen branch is evaluated, so IIF(x = 0, 0, 1 / x) does not divide when x is 0. A
    // function reached through `call` could not do that, as its arguments are all evaluated first.
    return {[arguments = std::move(arguments)] {
                return as_logical(arguments[0].node()) ? arguments[1].node() : arguments[2].node();
            },
            std::move(shape)};
}

/// Turns tokens into a tree of closures; each method reads one level of precedence.
class Parser {
public:
    Parser(std::string_view source, const Scope& scope)
        : tokens_(tokens_of(source)), scope_(scope) {
        if (tokens_.size() > most_tokens) {
            refuse_as_too_complex();
        }
    }

    Part whole() {
        Part part = disjunction();
        // Refuses leftovers: in `1 2` the first number is a complete expression, but the second is
        // still there.
        require(tokens_[next_].kind == Token::Kind::end);
        return part;
    }

private:
    using Level = Part (Parser::*)();

    static void require(bool well_formed) {
        if (!well_formed) {
            throw Error(ErrorNumber::syntax, "Der Ausdruck ist fehlerhaft.");
        }
    }

    bool take(std::string_view symbol) {
        const bool found =
            tokens_[next_].kind == Token::Kind::symbol && tokens_[next_].text == symbol;
        // Moves on only after a match, so a caller can try one symbol after another at the same
        // place.
        next_ += found ? 1 : 0;
        return found;
    }

    Part nested(Level level) {
        if (++depth_ > deepest_nesting) {
            refuse_as_too_complex();
        }
        Part part = (this->*level)();
        --depth_;
        return part;
    }

    /// Operands joined by `symbol`, of which the first that is `decisive` settles the result.
    Part logical_chain(Level tighter, std::string_view symbol, bool decisive) {
        Part part = (this->*tighter)();
        while (take(symbol)) {
            Part right = (this->*tighter)();
            const Shape operands[] = {part.shape, right.shape};
            part = folded(
                [left = std::move(part.node), right = std::move(right.node), decisive]() -> Value {
                    // For OR a true left side, for AND a false one, settles the result, and the
                    // right side is not evaluated. Its errors then stay unnoticed, which lets a
                    // condition on the left protect the right. Folding still needs both sides
                    // constant.
                    return as_logical(left()) == decisive ? decisive : as_logical(right());
                },
                logical_shape(operands[0].type == Type::logical &&
                              operands[1].type == Type::logical),
                operands);
        }
        return part;
    }

    Part chain(Level tighter, std::initializer_list<std::string_view> symbols) {
        Part part = (this->*tighter)();
        for (;;) {
            // The search consumes the symbol it finds and stops there, so one operator is taken in
            // each round. Tokens are compared whole, so "=" does not match "==" and the order of
            // the list does not matter.
            const auto* symbol = std::ranges::find_if(symbols, [&](auto s) { return take(s); });
            if (symbol == symbols.end()) {
                return part;
            }
            Part right = (this->*tighter)();
            const Shape operands[] = {part.shape, right.shape};
            // The part read so far becomes the left operand of the next, which groups from the
            // left: 100 - 20 - 5 is (100 - 20) - 5.
            part = folded(
                [left = std::move(part.node), right = std::move(right.node),
                 apply = operator_of(*symbol)] {
                    // Held in a variable so that the left side is evaluated first; C++ leaves the
                    // order of two call arguments open.
                    Value first = left();
                    return apply(std::move(first), right());
                },
                operated(*symbol, operands[0], operands[1]), operands);
        }
    }

    Part disjunction() { return logical_chain(&Parser::conjunction, "OR", true); }
    // Being the tighter level, AND groups first: a OR b AND c is a OR (b AND c).
    Part conjunction() { return logical_chain(&Parser::negation, "AND", false); }

    Part negation() {
        if (!take("NOT")) {
            // Comparisons lie below NOT, so NOT a = b negates the whole comparison and not just a.
            return chain(&Parser::sum, {"=", "==", "<>", "<", "<=", ">", ">=", "$"});
        }
        Part operand = nested(&Parser::negation);
        const Shape operands[] = {operand.shape};
        return folded([node = std::move(operand.node)]() -> Value { return !as_logical(node()); },
                      logical_shape(operands[0].type == Type::logical), operands);
    }

    Part sum() { return chain(&Parser::product, {"+", "-"}); }
    Part product() { return chain(&Parser::power, {"*", "/", "%"}); }
    // Signs bind tighter than the power and powers group from the left: -2 ^ 2 is (-2) ^ 2, and 2
    // ^ 3 ^ 2 is (2 ^ 3) ^ 2.
    Part power() { return chain(&Parser::signed_operand, {"^"}); }

    Part signed_operand() {
        // 0 stands for no sign. A plus gives 1 and still goes through `as_number`, so it demands a
        // number just as a minus does.
        const double sign = take("-") ? -1 : take("+") ? 1 : 0;
        if (sign == 0) {
            return operand();
        }
        Part number = nested(&Parser::signed_operand);
        const Shape operands[] = {number.shape};
        return folded(
            [node = std::move(number.node), sign]() -> Value { return sign * as_number(node()); },
            {operands[0].type == Type::number ? Type::number : Type::unknown}, operands);
    }

    Part operand() {
        if (take("(")) {
            Part part = nested(&Parser::disjunction);
            require(take(")"));
            return part;
        }
        if (tokens_[next_].kind == Token::Kind::literal) {
            // The closure takes a copy of the value, as the tokens vanish with the parser.
            const Value& value = tokens_[next_++].value;
            return {[value] { return value; }, shape_of(value)};
        }
        const std::string first = name();
        if (take("(")) {
            return call(first);
        }
        if (!take(".")) {
            // Braces evaluate from left to right, so `known` has refused an unknown name before
            // the scope is asked for its shape.
            return {known(first, scope_.variable(first)), scope_.shape(first)};
        }
        const std::string second = name();
        return {known(second, scope_.member(first, second)), scope_.member_shape(first, second)};
    }

    std::string name() {
        require(tokens_[next_].kind == Token::Kind::name);
        return tokens_[next_++].text;
    }

    static Node known(const std::string& name, std::optional<Variable> found) {
        if (!found) {
            throw Error(ErrorNumber::unknown_name, concat("Der Name '", name, "' ist unbekannt."));
        }
        return std::move(*found);
    }

    std::vector<Part> arguments() {
        std::vector<Part> parts;
        while (!take(")")) {
            // The first argument needs no comma, each later one does. After a comma an argument
            // must follow, so f(1,) fails when `)` is read as an operand; a missing `)` fails at
            // the end token.
            require(parts.empty() || take(","));
            parts.push_back(nested(&Parser::disjunction));
        }
        return parts;
    }

    Part call(const std::string& name) {
        auto parts = arguments();
        // Handled before the scope is asked, so a function of this name in the scope is not
        // reached.
        if (name == "IIF") {
            return choice(std::move(parts));
        }
        auto function = scope_.function(name);
        if (!function) {
            throw Error(ErrorNumber::unknown_name,
                        concat("Die Funktion '", name, "' ist unbekannt."));
        }
        check_argument_count(name, parts.size() >= function->least_arguments &&
                                       parts.size() <= function->most_arguments);
        std::vector<Shape> shapes;
        std::vector<Node> nodes;
        for (Part& part : parts) {
            shapes.push_back(std::move(part.shape));
            nodes.push_back(std::move(part.node));
        }
        // Must come before the extra shape is added below, as the function should see the shapes
        // of its real arguments only.
        Shape shape = function->shape ? function->shape(shapes) : Shape{};
        if (!function->shape || shapes.empty()) {
            // Such a function may read what the names read, so it is no constant.
            shapes.emplace_back();
        }
        return folded(
            [nodes = std::move(nodes), apply = std::move(function->call)] {
                std::vector<Value> values;
                values.reserve(nodes.size());
                for (const Node& node : nodes) {
                    values.push_back(node());
                }
                return apply(values);
            },
            std::move(shape), shapes);
    }

    std::vector<Token> tokens_;
    const Scope& scope_;
    // Advances only over symbols, literals and names, so it stops at the end token and does not
    // run past it.
    std::size_t next_ = 0;
    int depth_ = 0;
};

}  // namespace

Shape shape_of(const Value& value) {
    struct Visitor {
        Shape operator()(const Text& text) const { return {Type::text, text.size()}; }
        Shape operator()(double /*number*/) const { return {Type::number}; }
        Shape operator()(bool /*logical*/) const { return {Type::logical}; }
        Shape operator()(const Date& /*date*/) const { return {Type::date}; }
        Shape operator()(const DateTime& /*moment*/) const { return {Type::date_time}; }
    };
    Shape shape = std::visit(Visitor{}, value);
    // Set for each value, which makes literals and folded parts constant operands for the
    // operators around them.
    shape.constant = value;
    return shape;
}

Expression::Expression(std::string_view source, const Scope& scope) {
    Part part = Parser(source, scope).whole();
    evaluate_ = std::move(part.node);
    shape_ = std::move(part.shape);
}

}  // namespace zodovez::expression
