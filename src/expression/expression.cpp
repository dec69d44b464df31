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

// Both parsing and evaluating recurse, so these bound the stack.
constexpr std::size_t most_tokens = 1000;
constexpr int deepest_nesting = 64;

[[noreturn]] void refuse_as_too_complex() {
    throw Error(ErrorNumber::limit_exceeded, "Der Ausdruck ist zu lang oder zu tief geschachtelt.");
}

void check_argument_count(const std::string& name, bool right) {
    if (!right) {
        throw Error(ErrorNumber::bad_argument,
                    concat("Die Funktion '", name, "' hat zu viele oder zu wenige Argumente."));
    }
}

Node choice(std::vector<Node> arguments) {
    check_argument_count("IIF", arguments.size() == 3);
    return [arguments = std::move(arguments)] {
        return as_logical(arguments[0]()) ? arguments[1]() : arguments[2]();
    };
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

    Node whole() {
        Node node = disjunction();
        require(tokens_[next_].kind == Token::Kind::end);
        return node;
    }

private:
    using Level = Node (Parser::*)();

    static void require(bool well_formed) {
        if (!well_formed) {
            throw Error(ErrorNumber::syntax, "Der Ausdruck ist fehlerhaft.");
        }
    }

    bool take(std::string_view symbol) {
        const bool found =
            tokens_[next_].kind == Token::Kind::symbol && tokens_[next_].text == symbol;
        next_ += found ? 1 : 0;
        return found;
    }

    Node nested(Level level) {
        if (++depth_ > deepest_nesting) {
            refuse_as_too_complex();
        }
        Node node = (this->*level)();
        --depth_;
        return node;
    }

    /// Operands joined by `symbol`, of which the first that is `decisive` settles the result.
    Node logical_chain(Level tighter, std::string_view symbol, bool decisive) {
        Node node = (this->*tighter)();
        while (take(symbol)) {
            node = [left = std::move(node), right = (this->*tighter)(), decisive]() -> Value {
                return as_logical(left()) == decisive ? decisive : as_logical(right());
            };
        }
        return node;
    }

    Node chain(Level tighter, std::initializer_list<std::string_view> symbols) {
        Node node = (this->*tighter)();
        for (;;) {
            const auto* symbol = std::ranges::find_if(symbols, [&](auto s) { return take(s); });
            if (symbol == symbols.end()) {
                return node;
            }
            node = [left = std::move(node), right = (this->*tighter)(),
                    apply = operator_of(*symbol)] {
                Value first = left();
                return apply(std::move(first), right());
            };
        }
    }

    Node disjunction() { return logical_chain(&Parser::conjunction, "OR", true); }
    Node conjunction() { return logical_chain(&Parser::negation, "AND", false); }

    Node negation() {
        if (!take("NOT")) {
            return chain(&Parser::sum, {"=", "==", "<>", "<", "<=", ">", ">=", "$"});
        }
        return [operand = nested(&Parser::negation)]() -> Value { return !as_logical(operand()); };
    }

    Node sum() { return chain(&Parser::product, {"+", "-"}); }
    Node product() { return chain(&Parser::power, {"*", "/", "%"}); }
    Node power() { return chain(&Parser::signed_operand, {"^"}); }

    Node signed_operand() {
        const double sign = take("-") ? -1 : take("+") ? 1 : 0;
        if (sign == 0) {
            return operand();
        }
        return [number = nested(&Parser::signed_operand), sign]() -> Value {
            return sign * as_number(number());
        };
    }

    Node operand() {
        if (take("(")) {
            Node node = nested(&Parser::disjunction);
            require(take(")"));
            return node;
        }
        if (tokens_[next_].kind == Token::Kind::literal) {
            return [value = tokens_[next_++].value] { return value; };
        }
        const std::string first = name();
        if (take("(")) {
            return call(first);
        }
        if (!take(".")) {
            return known(first, scope_.variable(first));
        }
        const std::string second = name();
        return known(second, scope_.member(first, second));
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

    std::vector<Node> arguments() {
        std::vector<Node> nodes;
        while (!take(")")) {
            require(nodes.empty() || take(","));
            nodes.push_back(nested(&Parser::disjunction));
        }
        return nodes;
    }

    Node call(const std::string& name) {
        auto nodes = arguments();
        if (name == "IIF") {
            return choice(std::move(nodes));
        }
        auto function = scope_.function(name);
        if (!function) {
            throw Error(ErrorNumber::unknown_name,
                        concat("Die Funktion '", name, "' ist unbekannt."));
        }
        check_argument_count(name, nodes.size() >= function->least_arguments &&
                                       nodes.size() <= function->most_arguments);
        return [nodes = std::move(nodes), apply = std::move(function->call)] {
            std::vector<Value> values;
            values.reserve(nodes.size());
            for (const Node& node : nodes) {
                values.push_back(node());
            }
            return apply(values);
        };
    }

    std::vector<Token> tokens_;
    const Scope& scope_;
    std::size_t next_ = 0;
    int depth_ = 0;
};

}  // namespace

Expression::Expression(std::string_view source, const Scope& scope)
    : evaluate_(Parser(source, scope).whole()) {}

}  // namespace zodovez::expression
