#include "expression/functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"
#include "expression/operators.h"

namespace zodovez::expression {
namespace {

template <class Type>
const Type& as(const Value& value, std::string_view expected) {
    if (const auto* held = std::get_if<Type>(&value)) {
        return *held;
    }
    throw Error(ErrorNumber::type_mismatch, concat("Im Ausdruck wird ", expected, " erwartet."));
}

/// The arguments of one call, by position.
struct Call {
    Arguments values;
    char separator;

    std::string_view text(std::size_t i) const { return as_text(values[i]); }
    std::string_view text_or(std::size_t i, std::string_view otherwise) const {
        return i < values.size() ? text(i) : otherwise;
    }
    double number(std::size_t i) const { return as_number(values[i]); }
    int whole(std::size_t i, int otherwise = 0) const {
        return i < values.size() ? static_cast<int>(std::clamp(number(i), -1e9, 1e9)) : otherwise;
    }
    /// A length or position; a negative one counts as 0.
    std::size_t count(std::size_t i, int otherwise = 0) const {
        return static_cast<std::size_t>(std::max(whole(i, otherwise), 0));
    }
    /// The length of a text that is about to be made.
    std::size_t length(std::size_t i, int otherwise = 0) const {
        check_length(count(i, otherwise));
        return count(i, otherwise);
    }
    Date date(std::size_t i) const { return as_date(values[i]); }
};

Value text_value(std::string_view text) { return std::string(text); }
Value number_value(auto number) { return static_cast<double>(number); }

/// The place of the `n`-th occurrence, counted from 1; 0 when there is none.
Value place_of(std::string_view part, std::string_view text, std::size_t n) {
    std::size_t place = 0;
    for (; n > 0 && !part.empty(); --n) {
        place = text.find(part, place) + 1;
        if (place == 0) {
            break;
        }
    }
    return number_value(place);
}

Value last_place_of(Call c) {
    std::size_t place = c.text(0).empty() ? 0 : c.text(1).size() + 1;
    for (std::size_t n = c.count(2, 1); n > 0 && place > 0; --n) {
        place = place == 1 ? 0 : c.text(1).rfind(c.text(0), place - 2) + 1;
    }
    return number_value(place > c.text(1).size() ? 0 : place);
}

std::size_t occurrences(std::string_view part, std::string_view text) {
    std::size_t count = 0;
    for (auto at = text.find(part); !part.empty() && at != text.npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

Value substring(Call c) {
    const std::size_t start = c.count(1);
    if (start == 0 || start > c.text(0).size()) {
        return text_value("");
    }
    return text_value(c.text(0).substr(start - 1, c.count(2, longest_text)));
}

Value replaced(Call c) {
    check_length(c.text(0).size() + occurrences(c.text(1), c.text(0)) * c.text_or(2, "").size() -
                 occurrences(c.text(1), c.text(0)) * c.text(1).size());
    return replace_all(c.text(0), c.text(1), c.text_or(2, ""));
}

Value stuffed(Call c) {
    std::string text(c.text(0));
    check_length(text.size() + c.text(3).size());
    text.replace(std::min(std::max<std::size_t>(c.count(1), 1) - 1, text.size()), c.count(2),
                 c.text(3));
    return text;
}

Value translated(Call c) {
    std::string result;
    for (const char character : c.text(0)) {
        const auto at = c.text(1).find(character);
        if (at == std::string_view::npos) {
            result += character;
        } else if (at < c.text(2).size()) {
            result += c.text(2)[at];
        }
    }
    return result;
}

Value repeated(Call c) {
    check_length(c.text(0).size() * c.length(1));
    std::string result;
    for (std::size_t n = c.count(1); n > 0; --n) {
        result += c.text(0);
    }
    return result;
}

Value padded(Call c, std::string (*pad)(std::string_view, std::size_t, char)) {
    const std::string_view fill = c.text_or(2, "");
    const auto* number = std::get_if<double>(c.values.data());
    const std::string text = number != nullptr && *number == std::trunc(*number)
                                 ? decimal_text(*number, 0)
                                 : std::string(c.text(0));
    return pad(text, c.length(1), fill.empty() ? ' ' : fill[0]);
}

Value character(Call c) {
    if (c.whole(0) < 0 || c.whole(0) > 255) {
        throw Error(ErrorNumber::bad_argument, "CHR erwartet eine Zahl von 0 bis 255.");
    }
    return std::string(1, static_cast<char>(c.whole(0)));
}

/// An integer of one, two or four bytes, as bytes that sort like the numbers.
Value sortable_bytes(Call c) {
    const std::size_t size = c.count(1, 4);
    const double half = std::ldexp(1, static_cast<int>(std::min<std::size_t>(size, 4)) * 8 - 1);
    const double number = std::trunc(c.number(0));
    if ((size != 1 && size != 2 && size != 4) || !(number >= -half && number < half)) {
        throw Error(ErrorNumber::bad_argument, "BINTOC kann die Zahl nicht darstellen.");
    }
    const auto shifted = static_cast<std::uint32_t>(number + half);
    std::string bytes;
    for (std::size_t i = size; i-- > 0;) {
        bytes += static_cast<char>(shifted >> (8 * i));
    }
    return bytes;
}

Value is_empty(Call c) {
    return std::visit(
        []<class Type>(const Type& value) {
            if constexpr (std::is_same_v<Type, Text>) {
                return is_blank(value);
            } else {
                return value == Type{};
            }
        },
        c.values[0]);
}

bool less(const Value& a, const Value& b) { return std::is_lt(compare(a, b)); }

Value in_list(Call c) {
    return std::ranges::any_of(c.values.subspan(1), [&](const Value& candidate) {
        return std::is_eq(compare(c.values[0], candidate));
    });
}

/// The shapes of the arguments of one call, by position.
struct Given {
    std::span<const Shape> shapes;

    std::optional<std::size_t> width(std::size_t i) const { return shapes[i].width; }
    /// A constant count, as `Call::count` would take it; nothing when it is not constant.
    std::optional<std::size_t> count(std::size_t i) const {
        const auto* number =
            shapes[i].constant ? std::get_if<double>(&*shapes[i].constant) : nullptr;
        if (number == nullptr) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(std::max(std::clamp(*number, -1e9, 1e9), 0.0));
    }
    std::optional<std::size_t> count_or(std::size_t i, std::size_t otherwise) const {
        return i < shapes.size() ? count(i) : std::optional(otherwise);
    }
    std::optional<std::string> text(std::size_t i) const {
        const auto* held = shapes[i].constant ? std::get_if<Text>(&*shapes[i].constant) : nullptr;
        return held == nullptr ? std::nullopt : std::optional(held->string());
    }
};

using Type = Shape::Type;
using Width = std::optional<std::size_t>;

Shape text_of(Width width) { return {Type::text, width}; }
Shape number_shape(Given /*given*/) { return {Type::number}; }
Shape logical_shape(Given /*given*/) { return {Type::logical}; }
Shape date_shape(Given /*given*/) { return {Type::date}; }
Shape same_text(Given given) { return text_of(given.width(0)); }

Width smaller(Width a, Width b) {
    if (a && b) {
        return std::min(*a, *b);
    }
    return a ? a : b;
}

Width product(Width a, Width b) { return a && b ? std::optional(*a * *b) : std::nullopt; }

/// A part of the first argument, of at most as many characters as the second says.
Shape part_of_text(Given given) { return text_of(smaller(given.width(0), given.count(1))); }

Shape substring_shape(Given given) {
    return text_of(smaller(given.width(0), given.count_or(2, longest_text)));
}

Shape replaced_shape(Given given) {
    const auto from = given.text(1);
    const auto to = given.shapes.size() > 2 ? given.text(2) : std::optional<std::string>("");
    if (!from || !to || from->empty() || !given.width(0)) {
        return text_of(from && from->empty() ? given.width(0) : std::nullopt);
    }
    if (to->size() <= from->size()) {
        return same_text(given);
    }
    const std::size_t whole = *given.width(0);
    return text_of(whole / from->size() * to->size() + whole % from->size());
}

/// Of arguments that are all of one type.
Shape extreme_shape(Given given) {
    Shape shape{given.shapes[0].type, given.shapes[0].width};
    for (const Shape& other : given.shapes.subspan(1)) {
        if (other.type != shape.type) {
            return {};
        }
        shape.width = shape.width && other.width ? std::max(shape.width, other.width) : Width{};
    }
    return shape;
}

Shape sortable_bytes_shape(Given given) {
    const auto size = given.count_or(1, 4);
    return text_of(size && (*size == 1 || *size == 2 || *size == 4) ? size : std::nullopt);
}

struct Definition {
    std::string_view name;
    std::size_t least_arguments;
    std::size_t most_arguments;
    Value (*call)(Call);
    /// The type of each argument: C text, N number, D date or moment, L logical, * any. The last
    /// one stands for all that follow.
    std::string_view takes;
    Shape (*shape)(Given);
};

bool is_of_type(const Shape& shape, char wanted) {
    switch (wanted) {
        case 'C':
            return shape.type == Type::text;
        case 'N':
            return shape.type == Type::number;
        case 'D':
            return shape.type == Type::date || shape.type == Type::date_time;
        case 'L':
            return shape.type == Type::logical;
        default:
            return shape.type != Type::unknown;
    }
}

/// Unknown when an argument is of a type that the function does not take.
Shape shape_of_call(const Definition& definition, std::span<const Shape> shapes) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const char wanted = definition.takes[std::min(i, definition.takes.size() - 1)];
        if (!is_of_type(shapes[i], wanted)) {
            return {};
        }
    }
    return definition.shape({shapes});
}

constexpr Definition definitions[] = {
    {"ABS", 1, 1, [](Call c) { return number_value(std::abs(c.number(0))); }, "N", number_shape},
    {"ALLTRIM", 1, 1, [](Call c) { return text_value(trim(c.text(0))); }, "C", same_text},
    {"ASC", 1, 1,
     [](Call c) { return number_value(c.text(0).empty() ? 0 : c.text(0).front() & 0xFF); }, "C",
     number_shape},
    {"AT", 2, 3, [](Call c) { return place_of(c.text(0), c.text(1), c.count(2, 1)); }, "CCN",
     number_shape},
    {"ATC", 2, 3,
     [](Call c) { return place_of(upper(c.text(0)), upper(c.text(1)), c.count(2, 1)); }, "CCN",
     number_shape},
    {"BETWEEN", 3, 3,
     [](Call c) {
         return Value(!less(c.values[0], c.values[1]) &&
                      std::is_lteq(compare(c.values[0], c.values[2])));
     },
     "*", logical_shape},
    {"BINTOC", 1, 2, sortable_bytes, "N", sortable_bytes_shape},
    {"CHR", 1, 1, character, "N", [](Given) { return text_of(1); }},
    {"CHRTRAN", 3, 3, translated, "C", same_text},
    {"CTOD", 1, 1, [](Call c) { return Value(Date::from_german(c.text(0))); }, "C", date_shape},
    {"DAY", 1, 1, [](Call c) { return number_value(c.date(0).day()); }, "D", number_shape},
    {"DTOC", 1, 1, [](Call c) { return Value(c.date(0).german()); }, "D",
     [](Given) { return text_of(10); }},
    {"DTOS", 1, 1, [](Call c) { return Value(c.date(0).compact()); }, "D",
     [](Given) { return text_of(8); }},
    {"EMPTY", 1, 1, is_empty, "*", logical_shape},
    {"INLIST", 2, 26, in_list, "*", logical_shape},
    {"INT", 1, 1, [](Call c) { return number_value(std::trunc(c.number(0))); }, "N", number_shape},
    {"ISALPHA", 1, 1, [](Call c) { return Value(!c.text(0).empty() && is_letter(c.text(0)[0])); },
     "C", logical_shape},
    {"ISDIGIT", 1, 1, [](Call c) { return Value(is_digits(c.text(0).substr(0, 1))); }, "C",
     logical_shape},
    {"LEFT", 2, 2, [](Call c) { return text_value(c.text(0).substr(0, c.count(1))); }, "CN",
     part_of_text},
    {"LEN", 1, 1, [](Call c) { return number_value(c.text(0).size()); }, "C", number_shape},
    {"LOWER", 1, 1, [](Call c) { return Value(lower(c.text(0))); }, "C", same_text},
    {"LTRIM", 1, 1, [](Call c) { return text_value(trim_left(c.text(0))); }, "C", same_text},
    {"MAX", 2, 26, [](Call c) { return *std::ranges::max_element(c.values, less); }, "*",
     extreme_shape},
    {"MIN", 2, 26, [](Call c) { return *std::ranges::min_element(c.values, less); }, "*",
     extreme_shape},
    {"MOD", 2, 2, [](Call c) { return Value(modulo(c.number(0), c.number(1))); }, "N",
     number_shape},
    {"MONTH", 1, 1, [](Call c) { return number_value(c.date(0).month()); }, "D", number_shape},
    {"OCCURS", 2, 2, [](Call c) { return number_value(occurrences(c.text(0), c.text(1))); }, "C",
     number_shape},
    {"PADL", 2, 3, [](Call c) { return padded(c, pad_left); }, "*NC",
     [](Given given) { return text_of(given.count(1)); }},
    {"PADR", 2, 3, [](Call c) { return padded(c, pad_right); }, "*NC",
     [](Given given) { return text_of(given.count(1)); }},
    {"RAT", 2, 3, last_place_of, "CCN", number_shape},
    {"REPLICATE", 2, 2, repeated, "CN",
     [](Given given) { return text_of(product(given.width(0), given.count(1))); }},
    {"RIGHT", 2, 2,
     [](Call c) {
         return text_value(
             c.text(0).substr(c.text(0).size() - std::min(c.count(1), c.text(0).size())));
     },
     "CN", part_of_text},
    {"ROUND", 2, 2, [](Call c) { return Value(round_decimal(c.number(0), c.whole(1))); }, "N",
     number_shape},
    {"RTRIM", 1, 1, [](Call c) { return text_value(trim_right(c.text(0))); }, "C", same_text},
    {"SPACE", 1, 1, [](Call c) { return Value(std::string(c.length(0), ' ')); }, "N",
     [](Given given) { return text_of(given.count(0)); }},
    {"STR", 1, 3,
     [](Call c) {
         return Value(aligned_decimal_text(c.number(0), static_cast<int>(c.length(1, 10)),
                                           c.whole(2), c.separator));
     },
     "N", [](Given given) { return text_of(given.count_or(1, 10)); }},
    {"STRTRAN", 2, 3, replaced, "C", replaced_shape},
    {"STUFF", 4, 4, stuffed, "CNNC",
     [](Given given) {
         return text_of(given.width(0) && given.width(3)
                            ? std::optional(*given.width(0) + *given.width(3))
                            : std::nullopt);
     }},
    {"SUBSTR", 2, 3, substring, "CN", substring_shape},
    {"TRIM", 1, 1, [](Call c) { return text_value(trim_right(c.text(0))); }, "C", same_text},
    {"UPPER", 1, 1, [](Call c) { return Value(upper(c.text(0))); }, "C", same_text},
    {"VAL", 1, 1, [](Call c) { return Value(leading_number(c.text(0), c.separator)); }, "C",
     number_shape},
    {"YEAR", 1, 1, [](Call c) { return number_value(c.date(0).year()); }, "D", number_shape},
};

}  // namespace

std::optional<Function> standard_function(const std::string& name, char decimal_separator) {
    for (const Definition& known : definitions) {
        if (name.size() >= 4 ? known.name.starts_with(name) : known.name == name) {
            return Function{
                known.least_arguments, known.most_arguments,
                [call = known.call, decimal_separator](Arguments values) {
                    return call({values, decimal_separator});
                },
                [&known](std::span<const Shape> shapes) { return shape_of_call(known, shapes); }};
        }
    }
    return std::nullopt;
}

const Text& as_text(const Value& value) { return as<Text>(value, "ein Text"); }
double as_number(const Value& value) { return as<double>(value, "eine Zahl"); }
bool as_logical(const Value& value) { return as<bool>(value, "ein logischer Wert"); }

Date as_date(const Value& value) {
    const auto* moment = std::get_if<DateTime>(&value);
    return moment != nullptr ? moment->date : as<Date>(value, "ein Datum");
}

}  // namespace zodovez::expression
