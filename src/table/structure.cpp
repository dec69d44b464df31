/*
 * Works out where each field of a record lies and shares the result among the copies of a
 * structure. New fields pass through laid_out, which normalises and places them, and checked,
 * which refuses double names; new and stored fields alike end in as_stored, which builds the
 * layout. The layout is not changed after that, so the field pointers that find gives stay good as
 * long as one of the structures sharing it lives.
 */
#include "table/structure.h"

#include <fmt/format.h>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace zodovez {
namespace {

constexpr std::size_t longest_name = 10;
constexpr std::size_t most_fields = 255;
constexpr int binary_pointer_width = 4;
constexpr int decimal_pointer_width = 10;

// Decides whether a blank field is zero bytes or spaces. A memo goes by the width of its pointer:
// 10 is not binary, 4 is.
bool is_binary(const Field& field) {
    switch (field.type) {
        case FieldType::integer:
        case FieldType::currency:
        case FieldType::real:
        case FieldType::date_time:
            return true;
        default:
            return field.is_memo() && field.width != decimal_pointer_width;
    }
}

void require(bool condition, const Field& field) {
    if (!condition) {
        throw Error(ErrorNumber::bad_argument,
                    fmt::format("Das Feld '{}' ist ungültig oder doppelt."_1252, field.name));
    }
}

/// Gives the fields their places. The table versions with binary fields have binary memo pointers.
std::vector<Field> laid_out(std::vector<Field> fields) {
    if (fields.empty() || fields.size() > most_fields) {
        throw Error(ErrorNumber::bad_argument, "Eine Tabelle hat 1 bis 255 Felder.");
    }
    const bool binary = std::ranges::any_of(fields, is_binary);
    // Place 0 belongs to the deletion mark. Widths 8 and 4 therefore give the offsets 1 and 9 and
    // a record of 13 bytes.
    std::size_t offset = 1;
    for (Field& field : fields) {
        // Building the field anew drops the index, offset and bits that it may still have from
        // another structure.
        field = {upper_ascii(field.name), field.type, field.width, field.decimals};
        // Has to precede the offsets, as it changes the width: a pointer given with 10 bytes then
        // takes up 4.
        if (field.is_memo() && binary) {
            field.width = binary_pointer_width;
        }
        require(!field.name.empty() && field.name.size() <= longest_name, field);
        require(has_valid_size(field), field);
        field.offset = std::exchange(offset, offset + field.width);
    }
    return fields;
}

Structure checked(std::vector<Field> fields) {
    const std::size_t length = fields.back().offset + fields.back().width;
    Structure structure = Structure::as_stored(std::move(fields), length);
    for (const Field& field : structure.fields()) {
        // The name map keeps the first of two equal names, so for the second one find gives
        // another field and the test fails.
        require(structure.find(field.name) == &field, field);
    }
    return structure;
}

}  // namespace

Field Field::text(std::string_view name, int width) {
    return {upper_ascii(name), FieldType::character, width};
}

Field Field::number(std::string_view name, int width, int decimals) {
    return {upper_ascii(name), FieldType::numeric, width, decimals};
}

Field Field::date(std::string_view name) { return {upper_ascii(name), FieldType::date, 8}; }

Field Field::logical(std::string_view name) { return {upper_ascii(name), FieldType::logical, 1}; }

Field Field::memo(std::string_view name) {
    return {upper_ascii(name), FieldType::memo, binary_pointer_width};
}

bool Field::holds_text() const {
    return type == FieldType::character || type == FieldType::variable_text ||
           type == FieldType::variable_bytes || is_memo();
}

bool Field::holds_number() const {
    return type == FieldType::numeric || type == FieldType::floating ||
           type == FieldType::integer || type == FieldType::currency || type == FieldType::real;
}

bool has_valid_size(const Field& field) {
    switch (field.type) {
        case FieldType::character:
        case FieldType::variable_text:
        case FieldType::variable_bytes:
            return field.width >= 1 && field.width <= 255;
        case FieldType::numeric:
        case FieldType::floating:
            // The width needs no lower limit of its own: decimals of at least 0 that are below the
            // width already ask for 1.
            return field.width <= 255 && field.decimals >= 0 && field.decimals < field.width;
        case FieldType::logical:
            return field.width == 1;
        case FieldType::integer:
            return field.width == 4;
        case FieldType::date:
        case FieldType::currency:
        case FieldType::real:
        case FieldType::date_time:
            return field.width == 8;
        case FieldType::memo:
        case FieldType::general:
        case FieldType::blob:
            return field.width == binary_pointer_width || field.width == decimal_pointer_width;
    }
    return false;
}

// The keys and pointers of the map refer into the list of fields, so the list must not be copied
// elsewhere or resized once the map is filled. The structures hold it by a shared pointer for that
// reason.
struct Structure::Layout {
    std::vector<Field> fields;
    std::unordered_map<std::string_view, const Field*> by_name;
    std::string blank_bytes;
    /// All that the meaning of a record's bytes depends on, for comparing in one go.
    std::string signature;
    bool has_memos = false;
};

Structure::Structure(std::initializer_list<Field> fields) : Structure(std::vector<Field>(fields)) {}

Structure::Structure(std::vector<Field> fields) : Structure(checked(laid_out(std::move(fields)))) {}

Structure::Structure(std::shared_ptr<const Layout> layout)
    : layout_(std::move(layout)), fields_(layout_->fields) {}

// Takes offsets and bits as given and sets only the index. The record needs at least the byte of
// the deletion mark, and the fields must lie within it, as the size of the blank bytes serves as
// the record length.
Structure Structure::as_stored(std::vector<Field> fields, std::size_t record_length) {
    auto layout = std::make_shared<Layout>();
    layout->fields = std::move(fields);
    layout->blank_bytes.assign(record_length, '\0');
    layout->blank_bytes.front() = ' ';
    layout->signature = std::to_string(record_length);
    std::size_t index = 0;
    for (Field& field : layout->fields) {
        field.index = index++;
        layout->by_name.emplace(field.name, &field);
        layout->has_memos = layout->has_memos || field.is_memo();
        if (!is_binary(field)) {
            layout->blank_bytes.replace(field.offset, field.width, field.width, ' ');
        }
        // A text field NAME of width 10, alone in its record, gives "11;NAME C10.0 1 0 0 0".
        layout->signature += fmt::format(
            ";{} {}{}.{} {} {} {} {:d}", field.name, static_cast<char>(field.type), field.width,
            field.decimals, field.offset, field.null_bit, field.short_bit, field.counts_itself);
    }
    return Structure(std::shared_ptr<const Layout>(std::move(layout)));
}

const Field* Structure::find(std::string_view name) const {
    // Looks for the name as it stands, then in ASCII capitals, and compares with one field after
    // the other only when both fail.
    auto found = layout_->by_name.find(name);
    if (found == layout_->by_name.end()) {
        found = layout_->by_name.find(upper_ascii(name));
    }
    if (found != layout_->by_name.end()) {
        return found->second;
    }
    // Expressions give their names in capitals of code page 1252, whatever the table's is.
    const auto same = std::ranges::find_if(
        layout_->fields, [&](const Field& field) { return equal_ignoring_case(field.name, name); });
    return same == layout_->fields.end() ? nullptr : &*same;
}

const Field& Structure::field(std::string_view name) const {
    const Field* found = find(name);
    if (found == nullptr) {
        throw Error(ErrorNumber::unknown_name,
                    fmt::format("Das Feld '{}' wurde nicht gefunden.", name));
    }
    return *found;
}

bool Structure::has_memos() const { return layout_->has_memos; }

std::size_t Structure::record_length() const { return layout_->blank_bytes.size(); }

const std::string& Structure::blank_bytes() const { return layout_->blank_bytes; }

bool Structure::same_layout(const Structure& other) const {
    // Copies of one structure share the layout, so the pointers settle it without comparing text.
    return layout_ == other.layout_ || layout_->signature == other.layout_->signature;
}

// Looser than same_layout: offsets and null bits are left out, so records of equal structures may
// still differ in their bytes, as with memo pointers of 4 and 10.
bool operator==(const Structure& a, const Structure& b) {
    return std::ranges::equal(a.fields(), b.fields(), [](const Field& x, const Field& y) {
        return x.name == y.name && x.type == y.type &&
               (x.is_memo() || (x.width == y.width && x.decimals == y.decimals));
    });
}

}  // namespace zodovez
