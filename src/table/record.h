#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "table/structure.h"

namespace zodovez {

namespace storage {

class DataFile;
class MemoFile;

struct Memo {
    std::uint32_t type = 1;
    std::string bytes;
};

}  // namespace storage

/// Counted from 1.
using RecordNumber = std::uint32_t;

/// Names a field: by its name or, in a loop over records, by the `Field` that was looked up once
/// in the record's own structure.
class FieldKey {
public:
    FieldKey(const Field& field) : field_(&field), length_(no_name) {}
    FieldKey(std::string_view name) : name_(name.data()), length_(name.size()) {}
    FieldKey(const char* name) : FieldKey(std::string_view(name)) {}
    FieldKey(const std::string& name) : FieldKey(std::string_view(name)) {}

    const Field& in(const Structure& structure) const {
        if (length_ != no_name) {
            return structure.field({name_, length_});
        }
        const auto own = structure.fields();
        const bool is_own = field_->index < own.size() && &own[field_->index] == field_;
        return is_own ? *field_ : structure.field(field_->name);
    }

private:
    static constexpr std::size_t no_name = std::string_view::npos;

    // Two words travel in registers. With three, passing the key cost more than reading the field.
    union {
        const Field* field_;
        const char* name_;
    };
    std::size_t length_;
};

/// The values of one row, as a copy in memory. An unknown field throws `unknown_name`, and one of
/// the wrong type `type_mismatch`. Memos are read when asked for, so their table must still be
/// open then, unless `load_memos` was called.
class Record {
public:
    /// A blank record that belongs to no table yet.
    explicit Record(Structure structure);

    const Structure& structure() const { return structure_; }
    /// Where the record stands in its table; 0 for one that was not read from a table.
    RecordNumber position() const { return position_; }
    bool deleted() const { return bytes_.front() == '*'; }

    /// A character field with its padding, or a whole memo.
    std::string text(FieldKey field) const;
    /// `text` without the blanks at both ends.
    std::string trimmed(FieldKey field) const;
    double number(FieldKey field) const;
    Date date(FieldKey field) const;
    bool logical(FieldKey field) const;
    Value value(FieldKey field) const;
    /// The field's bytes as they are stored, valid until the record changes.
    std::string_view raw(FieldKey field) const;
    /// All bytes of the record as they are stored, its deletion mark first. A memo is there only
    /// as its pointer.
    std::string_view stored() const { return bytes_; }
    /// A field that is NULL reads as blank.
    bool is_null(FieldKey field) const;

    /// A text longer than a character field is cut; a memo takes any bytes.
    void set_text(FieldKey field, std::string_view text);
    /// Rounds to the field's decimals. Throws `numeric_overflow` unless the number `fits`.
    void set_number(FieldKey field, double number);
    void set_date(FieldKey field, Date date);
    void set_logical(FieldKey field, bool logical);
    void set_value(FieldKey field, const Value& value);
    void set_blank(FieldKey field);

    /// Takes over every field that `source` has under the same name, as `FieldMap` does.
    void assign(const Record& source);
    /// Reads all memos now, so that the record can outlive its table.
    void load_memos();
    /// About how many bytes the record takes, with the memos that it holds.
    std::size_t memory() const;

private:
    friend class FieldMap;
    friend class storage::DataFile;

    struct HeldMemo {
        std::size_t field;
        storage::Memo memo;
    };

    bool bit(std::size_t place) const;
    void set_bit(std::size_t place, bool set);
    /// The bytes that make the field's value.
    std::string_view content(const Field& field) const {
        return field.null_bit == 0 && field.short_bit == 0
                   ? std::string_view(bytes_.data() + field.offset, field.width)
                   : flagged_content(field);
    }
    std::string_view flagged_content(const Field& field) const;
    /// Fills the field up with blanks.
    void put(const Field& field, std::string_view bytes);
    const storage::Memo* held_memo(const Field& field) const;
    storage::Memo memo(const Field& field) const;
    /// The bytes alone of `memo`, as the text of a value.
    Text memo_text(const Field& field) const;
    /// The file and block of a memo that is not held; no file for an empty memo.
    std::pair<std::shared_ptr<const storage::MemoFile>, std::uint32_t> stored_memo(
        const Field& field) const;
    void set_memo(const Field& field, storage::Memo memo);

    Structure structure_;
    std::string bytes_;
    RecordNumber position_ = 0;
    /// Memos that were set or loaded. The others are in the file, where `bytes_` points.
    std::vector<HeldMemo> held_memos_;
    std::weak_ptr<const storage::MemoFile> memo_file_;
    /// The record came with others in one read, and its memos may come so too.
    bool read_ahead_ = false;
};

/// Whether a numeric field can hold the number, rounded to its decimals.
bool fits(const Field& field, double number);

/// Copies between records of two structures, by field name and with the memos. Fields that only
/// one side has, whose types do not go together, or that count themselves up, are left alone.
class FieldMap {
public:
    /// The fields named in `except` are left alone too.
    FieldMap(const Structure& from, const Structure& to,
             const std::vector<std::string_view>& except = {});

    /// Throws `numeric_overflow` when a number is too wide for its new field.
    void copy(const Record& from, Record& to) const;

private:
    /// Neighbouring fields that are stored alike on both sides.
    struct Run {
        std::size_t from;
        std::size_t to;
        std::size_t length;
    };
    struct Conversion {
        const Field* from;
        const Field* to;
    };

    void add(const Field& from, const Field& to);
    static void convert(const Conversion& fields, const Record& from, Record& to);

    Structure from_;
    Structure to_;
    std::vector<std::string> except_;
    std::vector<Run> runs_;
    std::vector<Conversion> conversions_;
};

}  // namespace zodovez
