#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "expression/functions.h"
#include "webshop/scripts/variables.h"

// Makes a procedure callable by scripts, from the types of its parameters and its result.

namespace zodovez::webshop {

struct Binding {
    std::string_view name;
    std::size_t least_arguments = 0;
    std::size_t most_arguments = 0;
    std::function<Value(Variables&, expression::Arguments)> call;
    bool acts = false;  ///< it does or depends on more than computing with its arguments
};

/// A file below the program folder or C:\TEMP, which a script names with backslashes. Such a name
/// may come from a mail, so this throws `bad_argument` unless each of its pieces is a plain file
/// name.
Path script_path(const Context& context, std::string_view name);

namespace binding {

/// The parameters that the program supplies, not the script.
template <class Type>
constexpr bool is_supplied = std::is_same_v<Type, Context&> || std::is_same_v<Type, Shop&> ||
                             std::is_same_v<Type, ScriptRun&> || std::is_same_v<Type, Variables&>;

template <class Type>
constexpr bool is_path = std::is_same_v<Type, const Path&>;

/// What a parameter gets for one call.
template <class Type>
using Held = std::conditional_t<is_path<Type>, Path, Type>;

template <class Type>
Held<Type> converted(const Context& context, const Value& value) {
    if constexpr (is_path<Type>) {
        return script_path(context, expression::as_text(value));
    } else if constexpr (std::is_same_v<Type, std::string_view>) {
        return expression::as_text(value);
    } else if constexpr (std::is_same_v<Type, bool>) {
        return expression::as_logical(value);
    } else if constexpr (std::is_integral_v<Type>) {
        // No length or count of a script needs to be greater than its longest text.
        constexpr auto greatest = static_cast<double>(expression::longest_text);
        return static_cast<Type>(std::clamp(expression::as_number(value),
                                            std::is_signed_v<Type> ? -greatest : 0, greatest));
    } else if constexpr (std::is_same_v<Type, double>) {
        return expression::as_number(value);
    } else if constexpr (std::is_same_v<Type, Date>) {
        return expression::as_date(value);
    } else {
        return value;
    }
}

template <class Type>
Held<Type> take_argument(Variables& variables, expression::Arguments& rest) {
    ScriptRun& run = variables.run();
    if constexpr (is_supplied<Type>) {
        return std::get<Type>(std::tie(variables, run, run.shop, run.shop.context));
    } else {
        static const Value left_out = false;
        const Value& value = rest.empty() ? left_out : rest.front();
        rest = rest.subspan(rest.empty() ? 0 : 1);
        return converted<Type>(run.shop.context, value);
    }
}

template <class Type>
Value as_value(Type result) {
    if constexpr (std::is_same_v<Type, std::string_view>) {
        return std::string(result);
    } else if constexpr (std::is_enum_v<Type> ||
                         (std::is_integral_v<Type> && !std::is_same_v<Type, bool>)) {
        return static_cast<double>(result);
    } else {
        return result;
    }
}

template <class Result, class... Parameters>
Binding of(std::string_view name, bool acts, Result (*procedure)(Parameters...)) {
    constexpr std::size_t count = (0U + ... + (is_supplied<Parameters> ? 0U : 1U));
    constexpr std::size_t switches = (0U + ... + (std::is_same_v<Parameters, bool> ? 1U : 0U));
    const auto call = [procedure]([[maybe_unused]] Variables& variables,
                                  [[maybe_unused]] expression::Arguments rest) -> Value {
        // Braces take the arguments from left to right.
        std::tuple<Held<Parameters>...> arguments{take_argument<Parameters>(variables, rest)...};
        if constexpr (std::is_void_v<Result>) {
            std::apply(procedure, arguments);
            return true;
        } else {
            return as_value(std::apply(procedure, arguments));
        }
    };
    return {name, count - switches, count, call, acts};
}

}  // namespace binding

/// A procedure without a result gives true, and a logical argument that is left out is false.
template <class Procedure>
Binding computing(std::string_view name, Procedure procedure) {
    return binding::of(name, false, +procedure);
}

template <class Procedure>
Binding acting(std::string_view name, Procedure procedure) {
    return binding::of(name, true, +procedure);
}

}  // namespace zodovez::webshop
