#include "synchronisation/journal/seen_checksums.h"

#include <zlib.h>

#include <algorithm>

namespace zodovez::synchronisation {

SeenChecksums::OfTable SeenChecksums::of(const Table& table) {
    std::vector<Seen>& seen = tables_[table.path().text()];
    seen.resize(std::max<std::size_t>(seen.size(), table.record_count() + 1));
    return OfTable(seen);
}

std::string SeenChecksums::OfTable::checksum(const Record& record,
                                             const std::function<std::string()>& compute) {
    const std::string_view bytes = record.stored();
    const auto sum = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    if (record.position() >= seen_->size()) {
        seen_->resize(record.position() + 1);
    }
    Seen& seen = (*seen_)[record.position()];
    if (seen.bytes_sum != sum || seen.checksum.empty()) {
        seen = {sum, compute()};
    }
    return seen.checksum;
}

}  // namespace zodovez::synchronisation
