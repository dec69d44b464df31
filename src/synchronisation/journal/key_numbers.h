#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zodovez::synchronisation {

/// Numbers keys from 0 in the order of their coming. They lie side by side in that order, so a
/// scan, which asks for them in much the same one, seldom waits for memory.
class KeyNumbers {
public:
    explicit KeyNumbers(std::size_t expected);

    /// Gives the key the next number; false when it has one already.
    bool insert(std::string_view key);
    /// Fetches the place of a key that comes soon to `insert`, so that it is in the cache by then
    /// and loading many keys does not wait for memory at each one.
    void prefetch(std::string_view key) const;
    /// Tries the number after the one found last before it searches, since a scan asks for keys
    /// in the order of the journal's rows far more often than not.
    std::optional<std::size_t> find(std::string_view key) const;
    /// `find` for the key that the two make together, which is joined only when the guess fails.
    std::optional<std::size_t> find(std::string_view first, std::string_view second) const;

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t successor = 0;  ///< of the key's number; 0 marks a free slot
    };

    std::size_t place_of(std::string_view key, std::uint32_t hash) const;
    std::string_view key_of(std::size_t number) const;
    void grow();

    std::string keys_;
    std::vector<std::size_t> starts_{0};  ///< of each key, and of the one to come
    std::vector<Slot> slots_;             ///< a power of two of them
    mutable std::size_t next_guess_ = 0;
};

}  // namespace zodovez::synchronisation
