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

void append_number(std::string& text, const Record& record, const Field& field) {
    // Most numbers are stored with the two decimals wanted, and need no arithmetic.
    const std::string_view stored = trim_left(record.raw(field));
    const auto point =
        static_cast<std::size_t>(std::ranges::find_if_not(stored, is_digit) - stored.begin());
    const bool is_canonical = point > 0 && point <= 12 && point + 3 == stored.size() &&
                              stored[point] == '.' && (point == 1 || stored.front() != '0') &&
                              is_digit(stored[point + 1]) && is_digit(stored[point + 2]);
    if (is_canonical) {
        text += stored;
        text[text.size() - 3] = ',';
    } else {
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
    std::string text;
    text.reserve(structure_.record_length());
    for (const Field* field : fields_) {
        switch (field->type) {
            case FieldType::character:
                text += trim(record.raw(*field));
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
