/*
 * Translates between the head of a DBF file and a `TableHeader`, in both directions. For reading,
 * `read_header` has the bytes fetched and their version and length checked, turns the descriptors
 * into fields, hands out null bits, leaves hidden fields out and holds the sum of the widths
 * against the stated record length. For creating, `empty_table_content` first replaces the field
 * kinds that are not written, picks the version from what remains, and builds the bytes front to
 * back, filling in the lengths near the end.
 */
#include "table/table_header.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/clock.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t prefix_size = 32;
constexpr std::size_t descriptor_size = 32;
constexpr std::size_t backlink_size = 263;
constexpr char descriptors_end = 0x0D;
constexpr char null_flags_type = '0';
constexpr char code_page_1252 = 0x03;
constexpr char memo_file_flag = 0x02;

namespace version {
constexpr unsigned plain = 0x03;
constexpr unsigned with_memos = 0xF5;
constexpr unsigned binary = 0x30;
constexpr unsigned variable = 0x32;
}  // namespace version

namespace field_flag {
constexpr unsigned hidden = 0x01;
constexpr unsigned nullable = 0x02;
constexpr unsigned binary = 0x04;
constexpr unsigned counting = 0x0C;
}  // namespace field_flag

struct Descriptor {
    Field field;
    unsigned flags;
    std::size_t place;
};

bool has_field_flags(unsigned table_version) {
    return table_version >= version::binary && table_version <= version::variable;
}

bool is_variable(const Field& field) {
    return field.type == FieldType::variable_text || field.type == FieldType::variable_bytes;
}

bool is_null_flags(const Descriptor& descriptor) {
    return static_cast<char>(descriptor.field.type) == null_flags_type;
}

std::vector<Descriptor> read_descriptors(std::string_view header) {
    std::vector<Descriptor> descriptors;
    // Byte 0 of a record is its deletion mark. Offsets are summed from the widths, hidden fields
    // included; the offset stored in a descriptor is not consulted.
    std::size_t offset = 1;
    for (std::size_t place = prefix_size;
         place + descriptor_size <= header.size() && header[place] != descriptors_end;
         place += descriptor_size) {
        const std::string_view bytes = header.substr(place, descriptor_size);
        Field field{.name = upper_ascii(trim(until_zero(bytes.substr(0, 11)))),
                    .type = static_cast<FieldType>(bytes[11]),
                    .width = static_cast<int>(byte_at(bytes, 16)),
                    .decimals = static_cast<int>(byte_at(bytes, 17)),
                    .offset = offset};
        offset += field.width;
        // In the other versions byte 18 is ignored, so no field there is nullable, hidden or
        // counting.
        const unsigned flags = has_field_flags(byte_at(header, 0)) ? byte_at(bytes, 18) : 0;
        // Both bits of the mask must be set: 0x04 alone marks a binary field and gives 0x04, not
        // 0x0C.
        field.counts_itself = field.type == FieldType::integer &&
                              (flags & field_flag::counting) == field_flag::counting;
        descriptors.push_back({std::move(field), flags, place});
    }
    return descriptors;
}

/// Hands out the bits of the hidden field that holds them, as far as it has any.
std::vector<Descriptor> with_null_bits(std::vector<Descriptor> descriptors) {
    const auto holder = std::ranges::find_if(descriptors, is_null_flags);
    if (holder == descriptors.end()) {
        return descriptors;
    }
    // Bits are numbered from the start of the record: a holder at offset 21 with width 1 offers
    // bits 168 to 175.
    std::size_t next = 8 * holder->field.offset;
    const std::size_t end = next + 8 * static_cast<std::size_t>(holder->field.width);
    for (Descriptor& descriptor : descriptors) {
        // A field that is both variable and nullable takes two bits, this one first. Swapping the
        // two steps would make its length and its NULL read from each other's bit.
        if (is_variable(descriptor.field) && next < end) {
            descriptor.field.short_bit = next++;
        }
        if ((descriptor.flags & field_flag::nullable) != 0 && next < end) {
            descriptor.field.null_bit = next++;
        }
    }
    return descriptors;
}

std::string read_header_bytes(const File& file) {
    const std::string prefix = read_bytes(file, 0, prefix_size);
    if (prefix.size() < prefix_size) {
        throw table_damage(file.path(), "Der Dateikopf ist unvollständig."_1252);
    }
    const unsigned found = byte_at(prefix, 0);
    if (found != version::plain && found != version::with_memos && !has_field_flags(found)) {
        throw table_damage(file.path(), fmt::format("Die Version {:#04x} ist unbekannt.", found));
    }
    const std::size_t length = little_endian<std::uint16_t>(prefix, 8);
    std::string header = read_bytes(file, 0, length);
    // Catches a file that ends early and also a stated length below 32, which would leave out
    // bytes that are read later without a check.
    if (header.size() < std::max(length, prefix_size)) {
        throw table_damage(file.path(), "Der Dateikopf ist unvollständig."_1252);
    }
    return header;
}

Field writable_field(Field field) {
    if (is_variable(field)) {
        field.type = FieldType::character;
    } else if (field.type == FieldType::blob) {
        field.type = FieldType::memo;
    }
    return field;
}

bool is_binary_value(const Field& field) {
    return contains("IYTB", std::string(1, static_cast<char>(field.type)));
}

// One binary field is enough for the newer version. A memo field counts as binary when its width
// is 4; with width 10 it leads to 0xF5.
unsigned version_for(const Structure& structure) {
    const bool binary = std::ranges::any_of(structure.fields(), [](const Field& field) {
        return is_binary_value(field) || (field.is_memo() && field.width == 4);
    });
    if (binary) {
        return version::binary;
    }
    return structure.has_memos() ? version::with_memos : version::plain;
}

std::string descriptor_of(const Field& field) {
    // The zeros behind the name also fill every byte that is not set below.
    std::string bytes = pad_right(field.name, descriptor_size, '\0');
    bytes[11] = static_cast<char>(field.type);
    put_little_endian(&bytes[12], 4, field.offset);
    put_little_endian(&bytes[16], 1, field.width);
    put_little_endian(&bytes[17], 1, field.decimals);
    put_little_endian(&bytes[18], 1, is_binary_value(field) ? field_flag::binary : 0);
    return bytes;
}

}  // namespace

TableHeader read_header(const File& file) {
    const std::string header = read_header_bytes(file);
    std::vector<Field> fields;
    std::vector<Counter> counters;
    std::size_t record_length = 1;
    std::vector<Descriptor> descriptors = with_null_bits(read_descriptors(header));
    for (Descriptor& descriptor : descriptors) {
        Field& field = descriptor.field;
        // Added before hidden fields are skipped, because they take up room in each record too.
        record_length += field.width;
        if (is_null_flags(descriptor) || (descriptor.flags & field_flag::hidden) != 0) {
            continue;
        }
        if (field.name.empty() || !has_valid_size(field)) {
            // The prefix is as long as one descriptor, so the quotient counts from 1: place 96
            // gives field 3, hidden ones counted.
            throw table_damage(file.path(), fmt::format("Das {}. Feld ist ungültig."_1252,
                                                        descriptor.place / descriptor_size));
        }
        if (field.counts_itself) {
            // The header was read from byte 0, so this is a place in the file: 32 + 19 = 51 for
            // the first field.
            counters.push_back({field.offset, descriptor.place + 19});
        }
        fields.push_back(std::move(field));
    }
    // A table of no fields is read as such: its records are no more than their deletion marks.
    const std::size_t stated_length = little_endian<std::uint16_t>(header, 10);
    // Fields of widths 10 and 8 need a stated length of 1 + 10 + 8 = 19. Any other value would put
    // every record behind the first in the wrong place.
    if (record_length != stated_length) {
        throw table_damage(
            file.path(),
            descriptors.empty()
                ? fmt::format("Die Tabelle hat keine Felder, aber eine Satzlänge von {}."_1252,
                              stated_length)
                : std::string("Die Satzlänge passt nicht zu den Feldern."_1252));
    }
    // The record length is passed along because `fields` lacks the hidden ones and cannot yield
    // it.
    return {.structure = Structure::as_stored(std::move(fields), record_length),
            .length = header.size(),
            .flags = byte_at(header, TableHeader::flags_offset),
            .writable = byte_at(header, 0) != version::variable,
            .counters = std::move(counters)};
}

std::string empty_table_content(const Structure& structure) {
    std::vector<Field> fields;
    std::ranges::transform(structure.fields(), std::back_inserter(fields), writable_field);
    const Structure stored(std::move(fields));
    // Chosen after the replacement above, so that a blob counts as the memo field it has become.
    const unsigned table_version = version_for(stored);

    std::string bytes(1, static_cast<char>(table_version));
    // Seven bytes, which fill places 1 to 7; the resize then zeroes the rest of the prefix.
    bytes += header_stamp(0);
    bytes.resize(prefix_size);
    for (const Field& field : stored.fields()) {
        bytes += descriptor_of(field);
    }
    bytes += descriptors_end;
    if (table_version == version::binary) {
        bytes.append(backlink_size, '\0');
        bytes[TableHeader::flags_offset] = stored.has_memos() ? memo_file_flag : '\0';
    }
    // Must follow the last part of the header and precede the end mark, which is not counted. Two
    // fields give 32 + 64 + 1 = 97 bytes, or 360 with the backlink.
    put_little_endian(&bytes[8], 2, bytes.size());
    put_little_endian(&bytes[10], 2, stored.record_length());
    bytes[29] = code_page_1252;
    return bytes + end_mark;
}

std::string header_stamp(RecordNumber count) {
    // The year keeps two digits, so 2024 is stored as 24.
    const Date today = platform::SystemClock().now().date;
    return std::string{static_cast<char>(today.year() % 100), static_cast<char>(today.month()),
                       static_cast<char>(today.day())} +
           little_endian_bytes(4, count);
}

// Builds the error and leaves the throwing to the caller.
Error table_damage(const Path& file, std::string_view fault) {
    return file_error(ErrorNumber::table_damaged, file,
                      concat("Die Datei ist keine Tabelle oder beschädigt. "_1252, fault));
}

}  // namespace zodovez::storage
