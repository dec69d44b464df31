/*
 * Computes a record's index key and the bytes to search for. The constructor settles form and
 * length once through `examine` and keeps a refusal as text, so callers ask `obstacle` before
 * `key_of` or `sought`, which do not look at it. Whole keys pass through `encode`, which lays out
 * the value by its form, and then `with_marker`, which puts a byte in front if the tag marks
 * nulls.
 */
#include "table/key_maker.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "expression/functions.h"
#include "table/bytes.h"
#include "table/collation.h"

namespace zodovez::storage {
namespace {

using expression::as_logical;
using expression::as_number;
using expression::as_text;

// The key of a null is all zero bytes, so this byte in front of the other keys sorts nulls first
// and tells them from a value.
constexpr char value_marker = '\x80';

double days_of(const Value& value) {
    // Noon, 43,200,000 milliseconds, adds 0.5 to the day number, so that moments sort within their
    // day.
    if (const auto* moment = std::get_if<DateTime>(&value)) {
        return moment->date.julian_day() + moment->milliseconds / 86'400'000.0;
    }
    return expression::as_date(value).julian_day();
}

// Adding the sign bit lifts negative numbers below the positive ones in byte order: in four bytes,
// -1 becomes 7FFFFFFF, 0 becomes 80000000 and 1 becomes 80000001.
std::string sortable_integer(double number, std::size_t size) {
    const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
    return big_endian_bytes(size, static_cast<std::uint64_t>(std::llround(number)) + sign);
}

bool is_of_type(const Field* field, FieldType type) {
    return field != nullptr && field->type == type;
}

}  // namespace

KeyMaker::KeyMaker(const Structure& structure, const TagDefinition& definition,
                   char decimal_separator)
    : key_(structure, definition.tag.key, decimal_separator), marks_nulls_(definition.marks_nulls) {
    if (!definition.tag.filter.empty()) {
        filter_.emplace(structure, definition.tag.filter, decimal_separator);
    }
    // Only the findings of `examine` become the obstacle. What the construction of the two
    // formulas throws leaves the constructor.
    try {
        examine(definition);
    } catch (const Error& error) {
        obstacle_ = error.what();
    }
}

void KeyMaker::examine(const TagDefinition& definition) {
    const auto refuse = [](std::string_view reason) {
        throw Error(ErrorNumber::index_not_computable, reason);
    };
    if (definition.bitmap || !key_.obstacle().empty()) {
        refuse(definition.bitmap ? "Er ist ein Bitmap-Index." : key_.obstacle());
    }
    // What the expression can give decides, not what it gives for some record: a record whose
    // key cannot be computed is refused when it is written.
    const Shape shape = key_.shape();
    // Kept in the member before the later checks: an unknown collation or an unusable filter then
    // still leaves `shape` an answer, although no keys can be made.
    form_ = form_of(shape, definition);
    if (form_ == Form::unknown) {
        refuse("Der Typ seines Ausdrucks lässt sich nicht bestimmen."_1252);
    }
    const std::size_t natural = makes_text() ? shape.width.value_or(0) : natural_length();
    // The stored length includes the marker: 11 with marked nulls leaves 10 for the text. Without
    // a stored length, a text of unknown width comes out as 0 and is refused below.
    length_ = definition.key_length == 0 ? natural : definition.key_length - marker_length();
    if (length_ == 0 || (!makes_text() && length_ != natural)) {
        form_ = Form::unknown;
        refuse("Seine Länge passt nicht zu seinem Ausdruck."_1252);
    }
    if (form_ == Form::collated && definition.collation != "GENERAL") {
        refuse(fmt::format("Die Sortierfolge '{}' ist unbekannt.", definition.collation));
    }
    if (filter_) {
        if (!filter_->obstacle().empty()) {
            refuse(filter_->obstacle());
        }
        if (filter_->shape().type != Shape::Type::logical) {
            refuse("Seine Bedingung ergibt keinen logischen Wert.");
        }
    }
}

KeyMaker::Form KeyMaker::form_of(const Shape& shape, const TagDefinition& definition) const {
    switch (shape.type) {
        case Shape::Type::text:
            return definition.collation.empty() ? Form::text : Form::collated;
        case Shape::Type::logical:
            return Form::logical;
        case Shape::Type::date:
        case Shape::Type::date_time:
            return Form::date;
        case Shape::Type::number:
            break;
        default:
            return Form::unknown;
    }
    if (is_of_type(key_.sole_field(), FieldType::currency)) {
        return Form::currency;
    }
    // A stored length outranks the field's type: an integer field whose keys take 8 bytes without
    // the marker gets real keys. The type decides only while no length is given.
    const bool integer = definition.key_length == 0
                             ? is_of_type(key_.sole_field(), FieldType::integer)
                             : definition.key_length - marker_length() == 4;
    return integer ? Form::integer : Form::real;
}

std::size_t KeyMaker::natural_length() const {
    switch (form_) {
        case Form::integer:
            return 4;
        case Form::logical:
            return 1;
        default:
            return 8;
    }
}

std::optional<KeyShape> KeyMaker::shape() const {
    if (form_ == Form::unknown) {
        return std::nullopt;
    }
    return KeyShape{length_ + marker_length(), form_ == Form::text ? ' ' : '\0'};
}

std::optional<std::string> KeyMaker::key_of(const Record& record) const {
    // Comes first, so that the key expression is not evaluated for a record that the tag leaves
    // out.
    if (filter_ && !as_logical(filter_->evaluate(record))) {
        return std::nullopt;
    }
    if (marks_nulls_ && key_.reads_null(record)) {
        return std::string(length_ + marker_length(), '\0');
    }
    return with_marker(encode(key_.evaluate(record)));
}

bool KeyMaker::may_differ(const Record& a, const Record& b) const {
    // The filter counts too, since a record can enter or leave the tag while its key stays the
    // same.
    return key_.may_differ(a, b) || (filter_ && filter_->may_differ(a, b));
}

std::optional<std::string> KeyMaker::sought(const Value& value, Match match) const {
    if (form_ == Form::text) {
        // Trailing spaces do not count: at length 5, "ABCDE  " can be sought, but "ABCDEF" gives
        // nothing.
        if (trim_right(as_text(value)).size() > length_) {
            return std::nullopt;
        }
        if (match == Match::prefix) {
            // Not padded, unlike a whole key: "AB" stays two bytes and so also begins the key of
            // "ABC".
            return with_marker(std::string(as_text(value).view().substr(0, length_)));
        }
    }
    if (form_ == Form::collated && match == Match::prefix) {
        // The accents are left out because in a stored key they follow the last weight, where a
        // longer text has further weights.
        return with_marker(collate_general(as_text(value)).weights.substr(0, length_));
    }
    if (form_ == Form::integer) {
        const double number = as_number(value);
        // `encode` would round 2.5 to 3 and so find a key that does not match. NaN fails the first
        // comparison, as it equals nothing.
        if (number != std::trunc(number) || std::abs(number) > 0x7FFFFFFF) {
            return std::nullopt;
        }
    }
    return with_marker(encode(value));
}

std::string KeyMaker::with_marker(std::string bytes) const {
    if (marks_nulls_) {
        bytes.insert(bytes.begin(), value_marker);
    }
    return bytes;
}

std::string KeyMaker::encode(const Value& value) const {
    switch (form_) {
        case Form::text: {
            const std::string_view text = as_text(value);
            std::string key(length_, ' ');
            text.substr(0, length_).copy(key.data(), length_);
            return key;
        }
        case Form::collated: {
            const Collated collated = collate_general(as_text(value));
            return pad_right(collated.weights + collated.accents, length_, '\0');
        }
        case Form::integer:
            return sortable_integer(as_number(value), 4);
        case Form::currency:
            // Keeps four decimals as a whole number: 1.25 becomes 12500 before the sign bit is
            // added.
            return sortable_integer(as_number(value) * 10000, 8);
        case Form::date:
            return sortable_number(days_of(value));
        case Form::logical:
            return as_logical(value) ? "T" : "F";
        default:
            return sortable_number(as_number(value));
    }
}

}  // namespace zodovez::storage
