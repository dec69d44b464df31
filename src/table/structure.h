#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zodovez {

enum class FieldType : char {
    character = 'C',
    numeric = 'N',
    floating = 'F',
    date = 'D',
    logical = 'L',
    memo = 'M',
    general = 'G',
    integer = 'I',
    currency = 'Y',
    real = 'B',
    date_time = 'T',
    variable_text = 'V',
    variable_bytes = 'Q',
    blob = 'W',
};

struct Field {
    std::string name;  ///< in capitals, at most ten characters
    FieldType type = FieldType::character;
    int width = 0;
    int decimals = 0;
    /// Set by the `Structure` that holds the field: its place in the list and in the record.
    std::size_t index = 0;
    std::size_t offset = 0;
    /// Set for the fields of a stored table only. The bits are counted from the start of the
    /// record and are 0 when the field has none: one says NULL, the other "shorter than its width".
    std::size_t null_bit = 0;
    std::size_t short_bit = 0;
    bool counts_itself = false;

    static Field text(std::string_view name, int width);
    static Field number(std::string_view name, int width, int decimals = 0);
    static Field date(std::string_view name);
    static Field logical(std::string_view name);
    static Field memo(std::string_view name);

    /// Whether `Record::text` and `Record::number` serve the field.
    bool holds_text() const;
    bool holds_number() const;
    /// Whether the content lies in the memo file.
    bool is_memo() const {
        return type == FieldType::memo || type == FieldType::general || type == FieldType::blob;
    }
};

/// The fields of a table, in stored order and without the hidden ones. Copies are cheap.
class Structure {
public:
    /// Throws `bad_argument` for fields that no table can have.
    Structure(std::initializer_list<Field> fields);
    explicit Structure(std::vector<Field> fields);
    /// Takes the fields with the places that a table's header gives them.
    static Structure as_stored(std::vector<Field> fields, std::size_t record_length);

    std::span<const Field> fields() const { return fields_; }
    /// Null when there is no field of that name, in any letter case.
    const Field* find(std::string_view name) const;
    /// Throws `unknown_name` when there is none.
    const Field& field(std::string_view name) const;
    bool has_memos() const;
    /// The bytes of one record, the deletion mark included.
    std::size_t record_length() const;

    /// The bytes of a record without any content.
    const std::string& blank_bytes() const;
    /// Whether the bytes of a record mean the same in both.
    bool same_layout(const Structure& other) const;

    /// Equal when names, types, widths and decimals agree, position by position. The width of a
    /// memo's pointer does not count.
    friend bool operator==(const Structure& a, const Structure& b);

private:
    struct Layout;
    explicit Structure(std::shared_ptr<const Layout> layout);

    std::shared_ptr<const Layout> layout_;
    std::span<const Field> fields_;
};

/// Whether a table can have a field of that type, width and decimals.
bool has_valid_size(const Field& field);

}  // namespace zodovez
