#include "synchronisation/journal/seen_checksums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zodovez::synchronisation {
namespace {

constexpr std::uint64_t odd_1 = 0x9E3779B185EBCA87U;
constexpr std::uint64_t odd_2 = 0xC2B2AE3D27D4EB4FU;

std::uint64_t mixed(std::uint64_t sum, std::uint64_t word) {
    return std::rotl(sum + word * odd_2, 31) * odd_1;
}

std::uint64_t word_at(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/// A sum of 64 bits over the bytes, in four independent lanes, since it is taken of every record
/// that a scan meets and must cost far less than rendering it.
std::uint64_t sum_of(std::string_view bytes) {
    std::array<std::uint64_t, 4> lanes{odd_1, odd_2, ~odd_1, ~odd_2};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            lanes[lane] = mixed(lanes[lane], word_at(bytes.data() + at + 8 * lane));
        }
    }
    for (; at + 8 <= bytes.size(); at += 8) {
        lanes[0] = mixed(lanes[0], word_at(bytes.data() + at));
    }
    for (; at < bytes.size(); ++at) {
        lanes[1] = mixed(lanes[1], static_cast<unsigned char>(bytes[at]));
    }
    std::uint64_t sum = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                        std::rotl(lanes[3], 18) + bytes.size();
    sum = (sum ^ (sum >> 33)) * odd_2;
    return (sum ^ (sum >> 29)) * odd_1;
}

}  // namespace

SeenChecksums::OfTable SeenChecksums::of(const Table& table) {
    std::vector<Seen>& seen = tables_[table.path().text()];
    seen.resize(std::max<std::size_t>(seen.size(), table.record_count() + 1));
    return OfTable(seen);
}

std::string SeenChecksums::OfTable::checksum(const Record& record,
                                             const std::function<std::string()>& compute) {
    const std::uint64_t sum = sum_of(record.stored());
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
