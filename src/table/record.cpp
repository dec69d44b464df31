/*
 * Reads and writes the fields of one row, which is held as the raw bytes of its table. A getter
 * finds the field in the record's own structure, checks the type and decodes what content() gives;
 * a setter encodes the value and hands it to put, which also clears the field's flags. Memos take
 * another path: a memo that was set or loaded is held beside the bytes and is asked for first, and
 * otherwise the pointer in the bytes leads to the memo file. The record refers to that file only
 * weakly, so it does not keep the table's memos open.
 */
#include "table/record.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "table/bytes.h"
#include "table/field_bytes.h"
#include "table/memo_file.h"

namespace zodovez {
namespace {

[[noreturn]] void refuse_type(const Field& field) {
    throw Error(ErrorNumber::type_mismatch,
                fmt::format("Das Feld '{}' hat einen anderen Datentyp.", field.name));
}

void require_type(bool suits, const Field& field) {
    if (!suits) {
        refuse_type(field);
    }
}

}  // namespace

Record::Record(Structure structure)
    : structure_(std::move(structure)), bytes_(structure_.blank_bytes()) {}

std::string Record::text(FieldKey key) const {
    const Field& field = key.in(structure_);
    require_type(field.holds_text(), field);
    return field.is_memo() ? memo(field).bytes : std::string(content(field));
}

std::string Record::trimmed(FieldKey key) const {
    const Field& field = key.in(structure_);
    if (field.type == FieldType::character) {
        return std::string(trim(content(field)));
    }
    return std::string(trim(text(field)));
}

double Record::number(FieldKey key) const {
    const Field& field = key.in(structure_);
    require_type(field.holds_number(), field);
    return storage::decode_number(field, content(field));
}

Date Record::date(FieldKey key) const {
    const Field& field = key.in(structure_);
    if (field.type == FieldType::date_time) {
        return storage::decode_moment(content(field)).date;
    }
    require_type(field.type == FieldType::date, field);
    return Date::from_compact(content(field));
}

bool Record::logical(FieldKey key) const {
    const Field& field = key.in(structure_);
    require_type(field.type == FieldType::logical, field);
    const char mark = content(field).front();
    // Any other byte, a blank or '?' among them, reads as false.
    return mark == 'T' || mark == 't' || mark == 'Y' || mark == 'y';
}

Value Record::value(FieldKey key) const {
    const Field& field = key.in(structure_);
    // The types in the order of how often they occur: for records that mix their types, this
    // read every field faster than a jump by the type.
    if (field.type == FieldType::character) {
        return Value(std::in_place_type<Text>, content(field));
    }
    if (field.type == FieldType::numeric) {
        return storage::decode_text_number(content(field), field.decimals);
    }
    if (field.type == FieldType::logical) {
        return logical(field);
    }
    if (field.type == FieldType::date) {
        return date(field);
    }
    if (field.type == FieldType::date_time) {
        return storage::decode_moment(content(field));
    }
    if (field.is_memo()) {
        return memo_text(field);
    }
    // What is left is a number in another storage form or a text; text() throws type_mismatch for
    // a type that holds neither.
    return field.holds_number() ? Value(number(field)) : Value(text(field));
}

std::string_view Record::raw(FieldKey key) const {
    const Field& field = key.in(structure_);
    // Passes over the NULL and length flags that content() heeds, so a NULL field shows whatever
    // bytes lie there.
    return {bytes_.data() + field.offset, static_cast<std::size_t>(field.width)};
}

bool Record::is_null(FieldKey key) const { return bit(key.in(structure_).null_bit); }

void Record::set_text(FieldKey key, std::string_view text) {
    const Field& field = key.in(structure_);
    require_type(field.holds_text(), field);
    if (field.is_memo()) {
        // bytes_ keeps its old pointer, which reads do not follow because they ask held_memo
        // first.
        set_memo(field, {field.type == FieldType::general ? 2U : 1U, std::string(text)});
    } else {
        put(field, text);
    }
}

void Record::set_number(FieldKey key, double number) {
    const Field& field = key.in(structure_);
    require_type(field.holds_number(), field);
    // Encoding comes before put, so a number that does not fit leaves the record as it was.
    const auto bytes = storage::encode_number(field, number);
    if (!bytes) {
        throw Error(ErrorNumber::numeric_overflow,
                    fmt::format("Numerischer Überlauf: {} passt nicht in das Feld '{}'."_1252,
                                number, field.name));
    }
    put(field, *bytes);
}

void Record::set_date(FieldKey key, Date date) {
    const Field& field = key.in(structure_);
    require_type(field.type == FieldType::date || field.type == FieldType::date_time, field);
    put(field, field.type == FieldType::date ? date.compact() : storage::encode_moment({date}));
}

void Record::set_logical(FieldKey key, bool logical) {
    const Field& field = key.in(structure_);
    require_type(field.type == FieldType::logical, field);
    put(field, logical ? "T" : "F");
}

// The kind of the value picks the setter, and the setter checks the field: 3.0 for a logical field
// throws type_mismatch. A DateTime given to a date field loses its time.
void Record::set_value(FieldKey key, const Value& value) {
    const Field& field = key.in(structure_);
    if (const auto* text = std::get_if<Text>(&value)) {
        set_text(field, *text);
    } else if (const auto* number = std::get_if<double>(&value)) {
        set_number(field, *number);
    } else if (const auto* logical = std::get_if<bool>(&value)) {
        set_logical(field, *logical);
    } else if (const auto* date = std::get_if<Date>(&value)) {
        set_date(field, *date);
    } else if (field.type == FieldType::date_time) {
        put(field, storage::encode_moment(std::get<DateTime>(value)));
    } else {
        set_date(field, std::get<DateTime>(value).date);
    }
}

void Record::set_blank(FieldKey key) {
    const Field& field = key.in(structure_);
    if (field.is_memo()) {
        set_memo(field, {});
    } else {
        // The structure knows what blank means for the field's type, whereas put alone would pad
        // with spaces. Afterwards the field is blank but not NULL.
        put(field, std::string_view(structure_.blank_bytes()).substr(field.offset, field.width));
    }
}

void Record::assign(const Record& source) {
    FieldMap(source.structure_, structure_).copy(source, *this);
}

void Record::load_memos() {
    for (const Field& field : structure_.fields()) {
        // A memo that was set stays as it is. An empty memo is held too, so later reads need no
        // file at all.
        if (field.is_memo() && held_memo(field) == nullptr) {
            held_memos_.push_back({field.index, memo(field)});
        }
    }
}

std::size_t Record::memory() const {
    std::size_t bytes = sizeof(Record) + bytes_.size();
    for (const HeldMemo& held : held_memos_) {
        bytes += held.memo.bytes.size();
    }
    return bytes;
}

bool Record::bit(std::size_t place) const {
    // Bits are counted from the start of the record: place 83 is bit 3 of byte 10. Place 0 would
    // lie in the deletion mark, so it is free to mean that a field has no such flag.
    return place != 0 && (storage::byte_at(bytes_, place / 8) >> (place % 8) & 1U) != 0;
}

void Record::set_bit(std::size_t place, bool set) {
    if (place != 0 && bit(place) != set) {
        bytes_[place / 8] = static_cast<char>(bytes_[place / 8] ^ (1 << (place % 8)));
    }
}

std::string_view Record::flagged_content(const Field& field) const {
    const std::string& source = bit(field.null_bit) ? structure_.blank_bytes() : bytes_;
    const std::string_view bytes(source.data() + field.offset, field.width);
    // With the short bit set, the field's last byte is the length of its content: if a field of 10
    // bytes ends in the byte 3, only its first 3 bytes count. substr stops at the field's end when
    // the length is greater.
    return bit(field.short_bit) ? bytes.substr(0, storage::byte_at(bytes, bytes.size() - 1))
                                : bytes;
}

void Record::put(const Field& field, std::string_view bytes) {
    const std::size_t length = std::min<std::size_t>(bytes.size(), field.width);
    char* place = bytes_.data() + field.offset;
    // The bytes may be a part of this very field.
    std::char_traits<char>::move(place, bytes.data(), length);
    std::fill(place + length, place + field.width, ' ');
    // If the NULL bit stayed set, reads would give blanks instead of the new bytes. If the short
    // bit stayed set, the last byte just written would be taken for a length.
    set_bit(field.null_bit, false);
    set_bit(field.short_bit, false);
}

const storage::Memo* Record::held_memo(const Field& field) const {
    const auto held = std::ranges::find(held_memos_, field.index, &HeldMemo::field);
    return held == held_memos_.end() ? nullptr : &held->memo;
}

storage::Memo Record::memo(const Field& field) const {
    if (const storage::Memo* held = held_memo(field)) {
        return *held;
    }
    const auto [file, block] = stored_memo(field);
    if (!file) {
        return {};
    }
    return read_ahead_ ? file->read_ahead(block) : file->read(block);
}

Text Record::memo_text(const Field& field) const {
    if (const storage::Memo* held = held_memo(field)) {
        return held->bytes;
    }
    const auto [file, block] = stored_memo(field);
    if (!file) {
        return {};
    }
    return read_ahead_ ? file->read_ahead_text(block) : Text(file->read(block).bytes);
}

std::pair<std::shared_ptr<const storage::MemoFile>, std::uint32_t> Record::stored_memo(
    const Field& field) const {
    const auto block = storage::decode_memo_pointer(content(field));
    // An optional without a value does not equal 0, so an invalid pointer goes on to the check
    // below. That check comes after the lock because the file itself makes the damage error.
    if (block == 0U) {
        return {};
    }
    // The shared pointer keeps the memo file alive while the caller reads. The lock also fails
    // after DataFile::disown_records, which pack and clear call before they move or cut memos, so
    // an old block number is not followed to other contents.
    auto file = memo_file_.lock();
    if (!file) {
        throw Error(
            ErrorNumber::bad_argument,
            fmt::format("Die Tabelle des Memofelds '{}' ist nicht mehr offen.", field.name));
    }
    if (!block) {
        throw file->damage(fmt::format("Der Verweis in Satz {} ist ungültig."_1252, position_));
    }
    return {std::move(file), *block};
}

void Record::set_memo(const Field& field, storage::Memo memo) {
    // Leaves at most one memo per field, as held_memo takes the first that it finds.
    std::erase_if(held_memos_, [&](const HeldMemo& held) { return held.field == field.index; });
    held_memos_.push_back({field.index, std::move(memo)});
    set_bit(field.null_bit, false);
}

bool fits(const Field& field, double number) {
    // Asks the same encoder as set_number, so the two agree. A field that holds no number gives
    // false instead of throwing.
    return field.holds_number() && storage::encode_number(field, number).has_value();
}

}  // namespace zodovez
