#include "synchronisation/journal/checksum.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"
#include "table/table.h"

namespace zodovez::synchronisation {
namespace {

constexpr std::array<std::string_view, 5> bookkeeping_fields = {
    "SYNCHROKEY", "CHECKSUM", "SATZSPERRE", "EINMALID", "SPERRIDNR"};

std::array<char, 256> make_capitals() {
    std::array<char, 256> capitals{};
    for (std::size_t code = 0; code < capitals.size(); ++code) {
        capitals[code] = upper(static_cast<char>(code));
    }
    return capitals;
}

/// Appends a stored number that needs no arithmetic, as most do: one without sign, leading zero or
/// a third decimal that counts. False for any other.
bool append_plain_number(std::string& text, std::string_view stored) {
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
    text.append(whole).append(ending.data(), ending.size());
    return true;
}

void append_number(std::string& text, const Record& record, const Field& field) {
    const std::string_view stored = trim_left(record.raw(field));
    if (stored.empty()) {
        text += "0,00";
    } else if (record.is_null(field) || !append_plain_number(text, stored)) {
        text += decimal_text(record.number(field), 2);
    }
}

}  // namespace

std::string pruefsumme(std::string_view text) {
    static const std::array<char, 256> capitals = make_capitals();
    std::string squeezed(text.size(), ' ');
    char* end = squeezed.data();
    for (const char c : text) {
        *end = capitals[static_cast<unsigned char>(c)];
        end += c != ' ' ? 1 : 0;
    }
    return std::to_string(crc32_z(0, reinterpret_cast<const Bytef*>(squeezed.data()),
                                  static_cast<std::size_t>(end - squeezed.data())));
}

RecordText RecordText::of_content(const Structure& structure) { return {structure, true}; }

RecordText RecordText::of_all_fields(const Structure& structure) { return {structure, false}; }

RecordText::RecordText(Structure structure, bool content_only) : structure_(std::move(structure)) {
    for (const Field& field : structure_.fields()) {
        if (!content_only || std::ranges::count(bookkeeping_fields, field.name) == 0) {
            fields_.push_back(&field);
        }
    }
}

std::string RecordText::of(const Record& record) const {
    // Far less than a record's length, most of which is padding.
    constexpr std::size_t usual_length = 1000;
    std::string text;
    text.reserve(usual_length);
    for (const Field* field : fields_) {
        switch (field->type) {
            case FieldType::character:
                text += trim_right(record.raw(*field));
                break;
            case FieldType::memo:
                text += record.trimmed(*field);
                break;
            case FieldType::date:
                text += record.date(*field).german();
                break;
            case FieldType::numeric:
                append_number(text, record, *field);
                break;
            case FieldType::logical:
                text += record.logical(*field) ? 'T' : 'F';
                break;
            default:
                break;
        }
    }
    return text;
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
