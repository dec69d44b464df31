/*
 * Keeps a small text file with the size that the article table had when a merge began. A mark that
 * fits is left as it is, so that size survives repeated interruptions.
 */
#include "datanorm/transfer/merge_mark.h"

#include <fmt/format.h>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::datanorm {
namespace {

Path mark_file(const Places& places) { return places.folder / "DATEN\\IMPART.INF"; }

}  // namespace

RecordNumber begin_merge(const Places& places, std::string_view liefernr, std::uint32_t checksum,
                         RecordNumber record_count) {
    const std::string list = fmt::format("{};{:08X}{}", trim(liefernr), checksum, crlf);
    const std::string found = platform::read_file_if_present(mark_file(places));
    const auto earlier = parse_digits(before(found, ";"));
    // A mark that begins with 500 fits a table of 620 records and gives 500. If the table has
    // fewer than 500, or the list is another, a new mark replaces it.
    if (earlier && *earlier <= record_count && after(found, ";") == list) {
        return static_cast<RecordNumber>(*earlier);
    }
    platform::replace_file(mark_file(places), fmt::format("{};{}", record_count, list));
    return record_count;
}

void end_merge(const Places& places) { platform::remove_file(mark_file(places)); }

}  // namespace zodovez::datanorm
