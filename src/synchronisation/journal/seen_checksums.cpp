#include "synchronisation/journal/seen_checksums.h"

#include <algorithm>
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
    // The lanes are named rather than kept in an array, which the compiler would keep in memory.
    std::uint64_t lane_0 = odd_1;
    std::uint64_t lane_1 = odd_2;
    std::uint64_t lane_2 = ~odd_1;
    std::uint64_t lane_3 = ~odd_2;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    for (; end - at >= 32; at += 32) {
        lane_0 = mixed(lane_0, word_at(at));
        lane_1 = mixed(lane_1, word_at(at + 8));
        lane_2 = mixed(lane_2, word_at(at + 16));
        lane_3 = mixed(lane_3, word_at(at + 24));
    }
    for (; end - at >= 8; at += 8) {
        lane_0 = mixed(lane_0, word_at(at));
    }
    for (; at < end; ++at) {
        lane_1 = mixed(lane_1, static_cast<unsigned char>(*at));
    }
    std::uint64_t sum = std::rotl(lane_0, 1) + std::rotl(lane_1, 7) + std::rotl(lane_2, 12) +
                        std::rotl(lane_3, 18) + bytes.size();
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
