#include "webshop/scripts/variables.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "expression/functions.h"
#include "webshop/scripts/program_variables.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t most_variables = 1000;
constexpr std::size_t most_characters = std::size_t{64} << 20;
constexpr std::size_t longest_name = 128;

bool is_name_character(char c) { return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_'; }

std::string plain_name(std::string_view text) {
    std::string name = upper(trim(text));
    if (name.empty() || name.size() > longest_name || is_digit(name[0]) ||
        !std::ranges::all_of(name, is_name_character)) {
        throw Error(ErrorNumber::syntax,
                    concat("'", text.substr(0, longest_name), "' ist kein Variablenname."));
    }
    return name;
}

/// In capitals and without "M.", which marks a variable in dBASE.
std::string canonical(std::string_view name) {
    const std::string capitals = upper(name);
    return capitals.substr(capitals.starts_with("M.") ? 2 : 0);
}

std::size_t characters_in(const Value& value) {
    const auto* text = std::get_if<Text>(&value);
    return text != nullptr ? text->size() : 0;
}

}  // namespace

std::optional<Value> Variables::find(std::string_view name) const {
    const std::string key = canonical(name);
    for (const auto* variables : {&own_, &std::as_const(run_.shop.publics)}) {
        if (const auto found = variables->find(key); found != variables->end()) {
            return found->second;
        }
    }
    if (const auto variable = program_variable(run_, key)) {
        return variable->get();
    }
    return std::nullopt;
}

Value Variables::get(std::string_view name) const {
    auto value = find(name);
    if (!value) {
        throw Error(ErrorNumber::unknown_name,
                    concat("Der Name '", canonical(name), "' ist unbekannt."));
    }
    return std::move(*value);
}

void Variables::set(std::string_view target, Value value) {
    const std::string name = name_of(target);
    auto& variables = run_.shop.publics.contains(name) ? run_.shop.publics : own_;
    if (const auto variable =
            variables.contains(name) ? std::nullopt : program_variable(run_, name)) {
        variable->set(value);
        return;
    }
    check_room(plain_name(name), value);
    variables[name] = std::move(value);
}

void Variables::declare_public(std::string_view name) {
    const std::string key = plain_name(name);
    if (!program_variable(run_, key)) {
        check_room(key, false);
        run_.shop.publics.insert(own_.extract(key));
        run_.shop.publics.try_emplace(key, false);
    }
}

std::string Variables::name_of(std::string_view target) const {
    const std::string written = canonical(target);
    if (!contains(written, "&")) {
        return written;
    }
    std::string name(before(written, "&"));
    for (const std::string_view piece : split(after(written, "&"), "&")) {
        name += concat(trim(expression::as_text(get(before(piece, ".")))), after(piece, "."));
    }
    return plain_name(name);
}

void Variables::check_room(const std::string& name, const Value& value) const {
    std::size_t count = 1;
    std::size_t characters = characters_in(value);
    for (const auto* variables : {&own_, &std::as_const(run_.shop.publics)}) {
        for (const auto& [other, held] : *variables) {
            if (other != name) {
                ++count;
                characters += characters_in(held);
            }
        }
    }
    // What earlier scripts have left must not keep the next from getting its text.
    if (!own_.empty() && (count > most_variables || characters > most_characters)) {
        throw Error(ErrorNumber::limit_exceeded, "Die Variablen brauchen zu viel Platz.");
    }
}

}  // namespace zodovez::webshop
