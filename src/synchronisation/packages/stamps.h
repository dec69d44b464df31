#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"

// SYNCSTMP.INF, beside the journal: what tells the transfers to and from one peer apart.
// See docs/formats/stamps.md.

namespace zodovez::synchronisation {

/// Milliseconds since 1970 on the clock of the side that issued it; never 0, which stands for none.
using Stamp = std::int64_t;
inline constexpr Stamp no_stamp = 0;

/// `no_stamp` for a text that is none.
Stamp parse_stamp(std::string_view text);

struct Stamps {
    Stamp last_issued = no_stamp;
    Stamp outgoing = no_stamp;  ///< of the transfer whose packages await acknowledgement

    Stamp latest = no_stamp;     ///< of the peer's transfer that began to arrive last
    std::deque<Stamp> finished;  ///< of the peer's transfers of which nothing more is taken

    Stamp settings = no_stamp;  ///< at a station: of the sending that its settings came with
    std::string settings_from;  ///< and that sending's address
    Stamp numbers = no_stamp;  ///< at a station: of the sending that the received numbers came with

    static Stamps load(const Path& journal_folder);
    /// Returns when they are on the disk.
    void save(const Path& journal_folder) const;

    /// The time now, or one more than the last stamp where that is greater.
    Stamp issue(const Context& context);

    bool is_finished(Stamp transfer) const;
    void finish(Stamp transfer);

    /// Whether a package of that transfer may bring settings and numbers: not when the transfer
    /// is finished or older than the one that began to arrive last.
    bool offers_settings(Stamp transfer) const;
    /// Whether settings of that sending are no newer than those taken last. The stamps alone
    /// decide, whatever the clocks of the two sides say.
    bool bars_settings(Stamp sending) const;
    /// Notes that the peer's transfer of that stamp begins to arrive.
    void begin_arriving(Stamp transfer);
};

}  // namespace zodovez::synchronisation
