/*
 * A hash set with open addressing that stores a 64-bit fingerprint in place of each id. insert()
 * calls expect() first, which keeps at least a third of the slots free, so the search in slot_of()
 * always ends.
 */
#include "mailer/queue/id_set.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace zodovez::mailer {

static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "the fingerprints need 64 bits");

bool IdSet::insert(std::string_view id) {
    expect(1);
    // A hash of 0 becomes 1, as 0 marks a free slot.
    const auto fingerprint = std::max<std::uint64_t>(std::hash<std::string_view>{}(id), 1);
    if (std::exchange(slot_of(fingerprint), fingerprint) != 0) {
        return false;
    }
    ++size_;
    return true;
}

void IdSet::expect(std::size_t further) {
    // 10 ids need 16 slots; 11 need 17 and so get 32.
    const std::size_t needed = (size_ + further) * 3 / 2 + 1;
    if (needed <= slots_.size()) {
        return;
    }
    const auto old = std::exchange(slots_, std::vector<std::uint64_t>(std::bit_ceil(needed)));
    for (const auto fingerprint : old) {
        if (fingerprint != 0) {
            slot_of(fingerprint) = fingerprint;
        }
    }
}

std::uint64_t& IdSet::slot_of(std::uint64_t fingerprint) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = fingerprint & mask;
    while (slots_[index] != 0 && slots_[index] != fingerprint) {
        index = (index + 1) & mask;
    }
    return slots_[index];
}

}  // namespace zodovez::mailer
