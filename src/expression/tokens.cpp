#include "expression/tokens.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"

namespace zodovez::expression {
namespace {

/// Each spelling and what it stands for; a longer one comes before its beginning.
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> symbols = {{
    {".AND.", "AND"}, {".OR.", "OR"}, {".NOT.", "NOT"}, {"**", "^"},  {"==", "=="}, {"<>", "<>"},
    {"!=", "<>"},     {"<=", "<="},   {"=<", "<="},     {">=", ">="}, {"=>", ">="}, {"->", "."},
    {"#", "<>"},      {"!", "NOT"},   {"=", "="},       {"<", "<"},   {">", ">"},   {"$", "$"},
    {"+", "+"},       {"-", "-"},     {"*", "*"},       {"/", "/"},   {"%", "%"},   {"^", "^"},
    {"(", "("},       {")", ")"},
}};

class Scanner {
public:
    explicit Scanner(std::string_view source) : rest_(source) {}

    Token next() {
        take_while([](char c) { return c == ' ' || c == '\t'; });
        if (rest_.empty()) {
            return {};
        }
        if (take(".T.") || take(".Y.")) {
            return literal(true);
        }
        if (take(".F.") || take(".N.")) {
            return literal(false);
        }
        if (is_digit(rest_[0]) || at_decimals()) {
            return number();
        }
        if (is_letter(rest_[0]) || rest_[0] == '_') {
            return word();
        }
        if (rest_[0] == '"' || rest_[0] == '\'' || rest_[0] == '[') {
            return quoted();
        }
        return symbol();
    }

private:
    static Token literal(Value value) { return {Token::Kind::literal, {}, std::move(value)}; }

    bool take(std::string_view spelling) {
        const bool found = equal_ignoring_case(rest_.substr(0, spelling.size()), spelling);
        rest_.remove_prefix(found ? spelling.size() : 0);
        return found;
    }

    template <class Predicate>
    std::string_view take_while(Predicate belongs) {
        const std::string_view taken(rest_.begin(), std::ranges::find_if_not(rest_, belongs));
        rest_.remove_prefix(taken.size());
        return taken;
    }

    bool at_decimals() const { return rest_.size() > 1 && rest_[0] == '.' && is_digit(rest_[1]); }

    Token number() {
        std::string digits(take_while(is_digit));
        if (at_decimals() && take(".")) {
            digits.append(".").append(take_while(is_digit));
        }
        return literal(leading_number(digits, '.'));
    }

    Token word() {
        std::string name =
            upper(take_while([](char c) { return is_letter(c) || is_digit(c) || c == '_'; }));
        const bool is_operator = name == "AND" || name == "OR" || name == "NOT";
        return {is_operator ? Token::Kind::symbol : Token::Kind::name, std::move(name)};
    }

    Token quoted() {
        const auto end = rest_.find(rest_[0] == '[' ? ']' : rest_[0], 1);
        if (end == std::string_view::npos) {
            throw Error(ErrorNumber::syntax, "Im Ausdruck fehlt das Ende eines Textes.");
        }
        std::string text(rest_.substr(1, end - 1));
        rest_.remove_prefix(end + 1);
        return literal(std::move(text));
    }

    Token symbol() {
        for (const auto& [spelling, meaning] : symbols) {
            if (take(spelling)) {
                return {Token::Kind::symbol, std::string(meaning)};
            }
        }
        if (const char mark = rest_[0]; take(",") || take(".")) {
            return {Token::Kind::symbol, std::string(1, mark)};
        }
        throw Error(ErrorNumber::syntax,
                    concat("Im Ausdruck steht das unbekannte Zeichen '", rest_[0], "'."));
    }

    std::string_view rest_;
};

}  // namespace

std::vector<Token> tokens_of(std::string_view source) {
    Scanner scanner(source);
    std::vector<Token> tokens;
    do {
        tokens.push_back(scanner.next());
    } while (tokens.back().kind != Token::Kind::end);
    return tokens;
}

}  // namespace zodovez::expression
