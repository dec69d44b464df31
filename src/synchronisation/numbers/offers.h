#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "synchronisation/numbers/reservations.h"

namespace zodovez::synchronisation {

/// What the head office has told one station about its numbers: TANSTAND.INF beside the journal.
///
/// A return may be older than the newest offer. So a number that was withdrawn and then offered
/// again may be in the station's hands although its return arrives, and must not come free. The
/// station takes the numbers of its sendings in the order of their stamps, so once it holds those
/// of a sending stamped after a number's withdrawal, it never holds that number again.
class Offers {
public:
    explicit Offers(const Path& journal_folder);

    /// Notes that these numbers, and no others, are about to be sent, in a sending stamped after
    /// `last_issued`.
    void offer(std::span<const Reservation> numbers, Stamp last_issued);
    /// Whether a return proves that the station will never hold the number again: `holding` is the
    /// sending whose numbers the station held when it returned it, or `no_stamp` when unknown.
    bool can_return(const Reservation& number, Stamp holding) const;
    /// Those withdrawn before the station came to hold the numbers of the sending `holding`.
    std::vector<Reservation> given_up(std::string_view station_id, Stamp holding) const;
    /// Notes as withdrawn, after `last_issued`, those of the station's reserved numbers of which
    /// nothing is noted: no sending that follows carries them, and one before may have.
    void withdraw_unnoted(std::span<const Reservation> reserved, Stamp last_issued);
    void forget(const Reservation& number);
    void save() const;

private:
    enum class State : char {
        offered = 'O',
        withdrawn = 'W',
        offered_again = 'A',
        withdrawn_again = 'R',
    };
    struct Note {
        State state;
        Stamp withdrawn = no_stamp;  ///< the last stamp issued when it was last withdrawn
    };

    std::string text() const;

    Path file_;
    std::string stored_;
    std::map<std::string, Note> notes_;
};

}  // namespace zodovez::synchronisation
