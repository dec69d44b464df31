/*
 * Stores keys end to end in one string and finds them through an open-addressed hash table, whose
 * slots hold a hash and the key's number plus one. `insert` and `find` share one linear probe,
 * which ends because the table grows before it can fill. A lookup first tries the key after the
 * last hit, so lookups in the order of insertion compute no hash.
 */
#include "synchronisation/journal/key_numbers.h"

#include <bit>
#include <functional>
#include <utility>

namespace zodovez::synchronisation {
namespace {

std::uint32_t hash_of(std::string_view key) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
}

// More slots than keys, so that a probe always meets a free one: 3 keys ask for 5 slots, which
// rounding up or doubling makes 8.
std::size_t slots_for(std::size_t keys) { return keys * 3 / 2 + 1; }

}  // namespace

KeyNumbers::KeyNumbers(std::size_t expected) : slots_(std::bit_ceil(slots_for(expected))) {
    starts_.reserve(expected + 1);
}

bool KeyNumbers::insert(std::string_view key) {
    // `starts_` has one entry more than there are keys, so its size is the count with the new key.
    // Growing replaces the slots and must come before `slot` refers to one.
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

void KeyNumbers::prefetch(std::string_view key) const {
    __builtin_prefetch(&slots_[hash_of(key) & (slots_.size() - 1)]);
}

std::optional<std::size_t> KeyNumbers::find(std::string_view key) const {
    // Each key is stored once, so the guess needs no hash to be sure.
    if (next_guess_ + 1 < starts_.size() && key_of(next_guess_) == key) {
        return next_guess_++;
    }
    const Slot& slot = slots_[place_of(key, hash_of(key))];
    if (slot.successor == 0) {
        return std::nullopt;
    }
    next_guess_ = slot.successor;
    return slot.successor - 1;
}

std::optional<std::size_t> KeyNumbers::find(std::string_view first, std::string_view second) const {
    if (next_guess_ + 1 < starts_.size()) {
        const std::string_view guess = key_of(next_guess_);
        // The equal length keeps the two parts from overlapping: "aa" starts with "aa" and ends
        // with "a", but is not "aaa".
        if (guess.size() == first.size() + second.size() && guess.starts_with(first) &&
            guess.ends_with(second)) {
            return next_guess_++;
        }
    }
    std::string key;
    key.reserve(first.size() + second.size());
    return find(key.append(first).append(second));
}

std::string_view KeyNumbers::key_of(std::size_t number) const {
    return std::string_view(keys_).substr(starts_[number], starts_[number + 1] - starts_[number]);
}

std::size_t KeyNumbers::place_of(std::string_view key, std::uint32_t hash) const {
    const auto holds_key = [&](const Slot& slot) { return key_of(slot.successor - 1) == key; };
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
            // The stored keys are distinct, so the first free slot will do and no key is compared.
            std::size_t place = slot.hash & mask;
            while (slots_[place].successor != 0) {
                place = (place + 1) & mask;
            }
            slots_[place] = slot;
        }
    }
}

}  // namespace zodovez::synchronisation
