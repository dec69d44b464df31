#include "synchronisation/journal/checksum.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"
#include "table/table.h"

namespace zodovez::synchronisation {
namespace {

constexpr std::array<std::string_view, 5> bookkeeping_fields = {
    "SYNCHROKEY", "CHECKSUM", "SATZSPERRE", "EINMALID", "SPERRIDNR"};

constexpr std::uint64_t blank_word = 0x2020202020202020U;

std::array<char, 256> make_capitals() {
    std::array<char, 256> capitals{};
    for (std::size_t code = 0; code < capitals.size(); ++code) {
        capitals[code] = upper(static_cast<char>(code));
    }
    return capitals;
}

// The table of the base is a constant, so this one is made before anything can use it.
const std::array<char, 256> capitals = make_capitals();

std::uint64_t word_at(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/// Whether one of the word's bytes is a blank.
bool holds_blank(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101U;
    constexpr std::uint64_t highs = 0x8080808080808080U;
    const std::uint64_t blanks_zeroed = word ^ blank_word;
    return ((blanks_zeroed - ones) & ~blanks_zeroed & highs) != 0;
}

/// The text that a checksum is taken of: in capitals and without its blanks, which it drops as
/// they come.
class SqueezedText {
public:
    explicit SqueezedText(std::size_t expected)
        : bytes_(std::make_unique_for_overwrite<char[]>(expected)), room_(expected) {}

    SqueezedText& append(std::string_view piece) {
        char* out = room_for(piece.size());
        out = squeeze(piece.data(), piece.data() + piece.size(), out);
        size_ = static_cast<std::size_t>(out - bytes_.get());
        return *this;
    }
    SqueezedText& append(const char* piece, std::size_t length) {
        return append(std::string_view(piece, length));
    }
    SqueezedText& operator+=(std::string_view piece) { return append(piece); }
    SqueezedText& operator+=(char c) { return append(std::string_view(&c, 1)); }

    /// A piece that has no blank and no small letter, such as a number.
    void append_exactly(std::string_view piece) {
        std::memcpy(room_for(piece.size()), piece.data(), piece.size());
        size_ += piece.size();
    }

    /// Bytes that are mostly padding, which is passed over a word at a time, as is a word without
    /// a blank.
    void append_padded(std::string_view bytes) {
        char* out = room_for(bytes.size());
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        for (; end - at >= 8; at += 8) {
            const std::uint64_t word = word_at(at);
            if (word == blank_word) {
                continue;
            }
            if (holds_blank(word)) {
                out = squeeze(at, at + 8, out);
                continue;
            }
            for (int place = 0; place < 8; ++place) {
                out[place] = capitals[static_cast<unsigned char>(at[place])];
            }
            out += 8;
        }
        out = squeeze(at, end, out);
        size_ = static_cast<std::size_t>(out - bytes_.get());
    }

    std::string_view text() const { return {bytes_.get(), size_}; }

private:
    /// Room for the bytes, since they can only become fewer.
    char* room_for(std::size_t length) {
        if (room_ - size_ < length) {
            grow(size_ + length);
        }
        return bytes_.get() + size_;
    }

    void grow(std::size_t needed) {
        room_ = std::max(2 * room_, needed);
        auto bytes = std::make_unique_for_overwrite<char[]>(room_);
        std::memcpy(bytes.get(), bytes_.get(), size_);
        bytes_ = std::move(bytes);
    }

    static char* squeeze(const char* from, const char* end, char* out) {
        for (; from < end; ++from) {
            *out = capitals[static_cast<unsigned char>(*from)];
            out += *from != ' ' ? 1 : 0;
        }
        return out;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t room_;
    std::size_t size_ = 0;
};

std::string crc_text(std::string_view squeezed) {
    return std::to_string(
        crc32_z(0, reinterpret_cast<const Bytef*>(squeezed.data()), squeezed.size()));
}

std::string_view field_bytes(const Record& record, const Field& field) {
    return record.stored().substr(field.offset, static_cast<std::size_t>(field.width));
}

void append_exactly(std::string& text, std::string_view piece) { text += piece; }
void append_exactly(SqueezedText& text, std::string_view piece) { text.append_exactly(piece); }

std::string_view without_leading_blanks(std::string_view bytes) {
    while (bytes.size() >= sizeof blank_word && word_at(bytes.data()) == blank_word) {
        bytes.remove_prefix(sizeof blank_word);
    }
    while (!bytes.empty() && bytes.front() == ' ') {
        bytes.remove_prefix(1);
    }
    return bytes;
}

/// Appends a stored number that needs no arithmetic, as most do: one without sign, leading zero or
/// a third decimal that counts. False for any other.
template <class Text>
bool append_plain_number(Text& text, std::string_view stored) {
    constexpr std::size_t exact_digits = 12;
    const std::string_view whole(stored.begin(), std::ranges::find_if_not(stored, is_digit));
    if (whole.empty() || whole.size() > exact_digits || (whole.size() > 1 && whole[0] == '0')) {
        return false;
    }
    const std::string_view rest = stored.substr(whole.size());
    std::array ending{',', '0', '0'};
    if (!rest.empty() && rest.front() != '.') {
        return false;
    }
    for (std::size_t place = 1; place < rest.size(); ++place) {
        if (place < ending.size() && is_digit(rest[place])) {
            ending[place] = rest[place];
        } else if (rest[place] != '0') {
            return false;
        }
    }
    append_exactly(text, whole);
    append_exactly(text, std::string_view(ending.data(), ending.size()));
    return true;
}

template <class Text>
void append_number(Text& text, const Record& record, const Field& field) {
    const std::string_view stored = without_leading_blanks(field_bytes(record, field));
    if (stored.empty()) {
        append_exactly(text, "0,00");
    } else if ((field.null_bit != 0 && record.is_null(field)) ||
               !append_plain_number(text, stored)) {
        text += decimal_text(record.number(field), 2);
    }
}

/// The contribution of a field that is not of characters.
template <class Text>
void append_value(Text& text, const Record& record, const Field& field) {
    switch (field.type) {
        case FieldType::memo:
            text += trim(record.text(field));
            break;
        case FieldType::date:
            text += record.date(field).german();
            break;
        case FieldType::numeric:
            append_number(text, record, field);
            break;
        case FieldType::logical:
            append_exactly(text, record.logical(field) ? "T" : "F");
            break;
        default:
            break;
    }
}

}  // namespace

std::string pruefsumme(std::string_view text) {
    SqueezedText squeezed(text.size());
    return crc_text(squeezed.append(text).text());
}

RecordText RecordText::of_content(const Structure& structure) { return {structure, true}; }

RecordText RecordText::of_all_fields(const Structure& structure) { return {structure, false}; }

RecordText::RecordText(Structure structure, bool content_only) : structure_(std::move(structure)) {
    for (const Field& field : structure_.fields()) {
        if (content_only && std::ranges::count(bookkeeping_fields, field.name) != 0) {
            continue;
        }
        fields_.push_back(&field);
        // Blanks count for nothing in a checksum, so neighbouring character fields are one run
        // of bytes to it, as if they were one field.
        const bool adjoins = !runs_.empty() && runs_.back().field->type == FieldType::character &&
                             runs_.back().offset + runs_.back().length == field.offset;
        if (field.type == FieldType::character && adjoins) {
            runs_.back().length += static_cast<std::size_t>(field.width);
        } else {
            runs_.push_back({&field, field.offset, static_cast<std::size_t>(field.width)});
        }
    }
}

std::string RecordText::of(const Record& record) const {
    // Far less than a record's length, most of which is padding.
    constexpr std::size_t usual_length = 1000;
    std::string text;
    text.reserve(usual_length);
    for (const Field* field : fields_) {
        if (field->type == FieldType::character) {
            text += trim(field_bytes(record, *field));
        } else {
            append_value(text, record, *field);
        }
    }
    return text;
}

std::string RecordText::checksum(const Record& record) const {
    SqueezedText text(record.stored().size());
    for (const Run& run : runs_) {
        if (run.field->type == FieldType::character) {
            text.append_padded(record.stored().substr(run.offset, run.length));
        } else {
            append_value(text, record, *run.field);
        }
    }
    return crc_text(text.text());
}

std::string detailcheck(const Path& file) {
    try {
        const Table items = Table::open(file, Access::read_only);
        const RecordText rendering = RecordText::of_all_fields(items.structure());
        std::string text;
        for (const Record& item : items.records()) {
            text += rendering.of(item);
        }
        return pruefsumme(text);
    } catch (const Error&) {
        return {};
    }
}

}  // namespace zodovez::synchronisation
