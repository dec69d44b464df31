#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table/table.h"

namespace zodovez::synchronisation {

/// The checksums that one run has computed, so that it renders a table once for all stations
/// and not once for each. A checksum is given again only for a record whose stored bytes are
/// still those that it was computed from, at the same place in the same table. A memo that
/// another program rewrites in its old place is seen by the next run.
class SeenChecksums {
    struct Seen {
        std::uint64_t bytes_sum = 0;
        std::string checksum;  ///< empty while none is known
    };

public:
    class OfTable {
    public:
        /// The record's checksum, from memory or else by `compute`.
        std::string checksum(const Record& record, const std::function<std::string()>& compute);

    private:
        friend class SeenChecksums;
        explicit OfTable(std::vector<Seen>& seen) : seen_(&seen) {}

        std::vector<Seen>* seen_;
    };

    OfTable of(const Table& table);

private:
    std::map<std::string, std::vector<Seen>, std::less<>> tables_;
};

}  // namespace zodovez::synchronisation
