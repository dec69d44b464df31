#include "synchronisation/journal/key_numbers.h"

#include <bit>
#include <functional>
#include <utility>

namespace zodovez::synchronisation {
namespace {

std::uint32_t hash_of(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
}

std::size_t slots_for(std::size_t keys) { return keys * 3 / 2 + 1; }

}  // namespace

KeyNumbers::KeyNumbers(std::size_t expected) : slots_(std::bit_ceil(slots_for(expected))) {
    starts_.reserve(expected + 1);
}

bool KeyNumbers::insert(std::string_view key) {
    if (slots_for(starts_.size()) > slots_.size()) {
        grow();
    }
    const std::uint32_t hash = hash_of(key);
    Slot& slot = slots_[place_of(key, hash)];
    if (slot.successor != 0) {
        return false;
    }
    keys_ += key;
    starts_.push_back(keys_.size());
    slot = {hash, static_cast<std::uint32_t>(starts_.size() - 1)};
    return true;
}

std::optional<std::size_t> KeyNumbers::find(std::string_view key) const {
    const Slot& slot = slots_[place_of(key, hash_of(key))];
    return slot.successor == 0 ? std::nullopt : std::optional<std::size_t>(slot.successor - 1);
}

std::size_t KeyNumbers::place_of(std::string_view key, std::uint32_t hash) const {
    const auto holds_key = [&](const Slot& slot) {
        const std::size_t start = starts_[slot.successor - 1];
        return std::string_view(keys_).substr(start, starts_[slot.successor] - start) == key;
    };
    const std::size_t mask = slots_.size() - 1;
    std::size_t place = hash & mask;
    while (slots_[place].successor != 0 &&
           (slots_[place].hash != hash || !holds_key(slots_[place]))) {
        place = (place + 1) & mask;
    }
    return place;
}

void KeyNumbers::grow() {
    const std::size_t mask = 2 * slots_.size() - 1;
    for (const Slot& slot : std::exchange(slots_, std::vector<Slot>(mask + 1))) {
        if (slot.successor != 0) {
            std::size_t place = slot.hash & mask;
            while (slots_[place].successor != 0) {
                place = (place + 1) & mask;
            }
            slots_[place] = slot;
        }
    }
}

}  // namespace zodovez::synchronisation
