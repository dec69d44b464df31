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

    static Field text(std::string_view name, int width);
    static Field number(std::string_view name, int width, int decimals = 0);
    static Field date(std::string_view name);
    static Field logical(std::string_view name);
    static Field memo(std::string_view name);

    /// Whether `Record::text` and `Record::number` serve the field.
    bool holds_text() const;
    bool holds_number() const;
};

/// The fields of a table, in stored order and without the hidden ones. Copies are cheap.
class Structure {
public:
    Structure(std::initializer_list<Field> fields);
    explicit Structure(std::vector<Field> fields);

    std::span<const Field> fields() const;
    /// Null when there is no field of that name, in any letter case.
    const Field* find(std::string_view name) const;
    /// Throws `unknown_name` when there is none.
    const Field& field(std::string_view name) const;
    bool has_memos() const;
    /// The bytes of one record, the deletion mark included.
    std::size_t record_length() const;

    /// Equal when names, types, widths and decimals agree, position by position.
    friend bool operator==(const Structure& a, const Structure& b);

private:
    struct Layout;
    std::shared_ptr<const Layout> layout_;
};

}  // namespace zodovez
