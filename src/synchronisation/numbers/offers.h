#pragma once

#include <map>
#include <span>
#include <string>

#include "synchronisation/numbers/reservations.h"

namespace zodovez::synchronisation {

/// What the head office has told one station about its numbers: TANSTAND.INF beside the journal.
///
/// A return may be older than the newest offer. So a number that was withdrawn and then offered
/// again may be in the station's hands although its return arrives, and must not come free.
class Offers {
public:
    explicit Offers(const Path& journal_folder);

    /// Notes that these numbers, and no others, are about to be sent.
    void offer(std::span<const Reservation> numbers);
    /// Whether a return proves that the station will never hold the number again.
    bool can_return(const Reservation& number) const;
    void forget(const Reservation& number);
    void save() const;

private:
    enum class State : char { offered = 'O', withdrawn = 'W', offered_again = 'A' };

    std::string text() const;

    Path file_;
    std::string stored_;
    std::map<std::string, State> states_;
};

}  // namespace zodovez::synchronisation
