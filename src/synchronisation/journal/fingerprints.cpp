#include "synchronisation/journal/fingerprints.h"

#include <fmt/format.h>

#include "platform/file_system.h"

namespace zodovez::synchronisation {

std::optional<DateTime> filezeitdate(const Path& file) {
    const auto entry = platform::entry_of(file);
    return entry && !entry->is_folder ? std::optional(entry->modified) : std::nullopt;
}

LineItemState read_line_item_state(Context& context, const Path& file) {
    // Two seconds, because file times are coarse and lag behind the clock.
    const DateTime settled = context.clock.now().plus_milliseconds(-2000);
    const auto written = filezeitdate(file);
    if (!written) {
        return {};
    }
    return {written->date, *written < settled ? written->time() : "", detailcheck(file)};
}

Fingerprints::Fingerprints(Context& context, const ExchangedTable& table,
                           const Structure& structure)
    : context_(context),
      table_(table),
      content_(RecordText::of_content(structure)),
      id_(structure.field("EINMALID")),
      key_(structure.field(table.key_field)),
      date_(table.date_field.empty() ? nullptr : &structure.field(table.date_field)) {}

std::string Fingerprints::id(const Record& record) const {
    std::string id = record.trimmed(id_);
    for (char& c : id) {
        c = upper(c);
    }
    return id;
}

std::string Fingerprints::number(const Record& record) const { return upper(record.trimmed(key_)); }

std::string Fingerprints::checksum(const Record& record) const { return content_.checksum(record); }

std::optional<LineItemFile> Fingerprints::line_item_file(const Record& record) const {
    if (date_ == nullptr) {
        return std::nullopt;
    }
    const Date date = record.date(*date_);
    const std::string key = number(record);
    if (date.empty() || key.empty()) {
        return std::nullopt;
    }
    const std::string folder = fmt::format("DATEN\\{}{}\\{:02}", table_.date_field.substr(0, 4),
                                           date.year(), date.month());
    const std::string name = concat("F", key.size() < 6 ? pad_left(key, 6, '0') : key, ".DAT");
    const auto path = (context_.folder / folder).plain_child(name);
    if (!path) {
        return std::nullopt;
    }
    return LineItemFile{*path, concat(folder, "\\", name)};
}

JournalRow Fingerprints::row(const Record& record) const {
    const auto file = line_item_file(record);
    return {std::string(table_.name), id(record), number(record), checksum(record),
            file ? read_line_item_state(context_, file->path) : LineItemState{}};
}

}  // namespace zodovez::synchronisation
