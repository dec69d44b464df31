#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zodovez::mailer {

/// Remembers millions of ids in little time and room, by a 64-bit fingerprint of each. It never
/// forgets one; the odds of taking a new id for a known one are 1 in 10^13 at a million ids.
class IdSet {
public:
    /// False when the id was known already.
    bool insert(std::string_view id);
    /// Makes room for that many further ids.
    void expect(std::size_t further);

private:
    std::uint64_t& slot_of(std::uint64_t fingerprint);

    std::vector<std::uint64_t> slots_;  ///< a power of two of them; 0 marks a free one
    std::size_t size_ = 0;
};

}  // namespace zodovez::mailer
