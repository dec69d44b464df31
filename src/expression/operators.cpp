#include "expression/operators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "expression/functions.h"

namespace zodovez::expression {
namespace {

double finite(double number) {
    if (!std::isfinite(number)) {
        throw Error(ErrorNumber::bad_argument, "Die Rechnung ergibt keine Zahl.");
    }
    return number;
}

Date moved(Date date, double days) {
    return date.plus_days(static_cast<std::int64_t>(std::clamp(days, -1e9, 1e9)));
}

Value add(Value left, const Value& right) {
    if (auto* text = std::get_if<Text>(&left)) {
        check_length(text->size() + as_text(right).size());
        text->append(as_text(right));
        return left;
    }
    if (const auto* date = std::get_if<Date>(&left)) {
        return moved(*date, as_number(right));
    }
    if (const auto* date = std::get_if<Date>(&right)) {
        return moved(*date, as_number(left));
    }
    return finite(as_number(left) + as_number(right));
}

/// Of texts: joins them, with the trailing blanks of the left one moved to the end.
Value subtract(Value left, const Value& right) {
    if (const auto* text = std::get_if<Text>(&left)) {
        const std::size_t length = text->size() + as_text(right).size();
        check_length(length);
        return pad_right(concat(trim_right(*text), as_text(right)), length);
    }
    if (const auto* date = std::get_if<Date>(&left)) {
        const auto* other = std::get_if<Date>(&right);
        return other != nullptr ? Value(static_cast<double>(*date - *other))
                                : Value(moved(*date, -as_number(right)));
    }
    return finite(as_number(left) - as_number(right));
}

bool identical(const Value& left, const Value& right) {
    return std::is_eq(compare(left, right)) && left == right;
}

constexpr std::array<std::pair<std::string_view, Operator>, 14> operators = {{
    {"+", add},
    {"-", subtract},
    {"*", [](Value a, const Value& b) -> Value { return finite(as_number(a) * as_number(b)); }},
    {"/", [](Value a, const Value& b) -> Value { return finite(as_number(a) / as_number(b)); }},
    {"%", [](Value a, const Value& b) -> Value { return modulo(as_number(a), as_number(b)); }},
    {"^",
     [](Value a, const Value& b) -> Value { return finite(std::pow(as_number(a), as_number(b))); }},
    {"==", [](Value a, const Value& b) -> Value { return identical(a, b); }},
    {"=", [](Value a, const Value& b) -> Value { return std::is_eq(compare(a, b)); }},
    {"<>", [](Value a, const Value& b) -> Value { return std::is_neq(compare(a, b)); }},
    {"<", [](Value a, const Value& b) -> Value { return std::is_lt(compare(a, b)); }},
    {"<=", [](Value a, const Value& b) -> Value { return std::is_lteq(compare(a, b)); }},
    {">", [](Value a, const Value& b) -> Value { return std::is_gt(compare(a, b)); }},
    {">=", [](Value a, const Value& b) -> Value { return std::is_gteq(compare(a, b)); }},
    {"$",
     [](Value a, const Value& b) -> Value {
         return contains(as_text(b), as_text(a)) && !as_text(a).empty();
     }},
}};

}  // namespace

Operator operator_of(std::string_view symbol) {
    return std::ranges::find(operators, symbol, &std::pair<std::string_view, Operator>::first)
        ->second;
}

std::partial_ordering compare(const Value& left, const Value& right) {
    if (left.index() != right.index()) {
        throw Error(ErrorNumber::type_mismatch,
                    "Der Ausdruck vergleicht Werte verschiedener Typen.");
    }
    if (const auto* text = std::get_if<Text>(&left)) {
        const std::string_view other = as_text(right);
        return text->view().substr(0, other.size()) <=> other;
    }
    return left <=> right;
}

double modulo(double number, double divisor) {
    return finite(number - divisor * std::floor(number / divisor));
}

void check_length(std::size_t length) {
    if (length > longest_text) {
        throw Error(ErrorNumber::limit_exceeded, "Der Ausdruck ergibt einen zu langen Text.");
    }
}

}  // namespace zodovez::expression
