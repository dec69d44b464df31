#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "synchronisation/journal/journal.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {

/// Which of a peer's records a side takes.
struct MergeRules {
    TableList added;
    TableList changed;
    TableList booked_only;
    bool keep_stock = false;

    /// What a station's row says for this side.
    static MergeRules of(const Record& station, Side side);
};

/// The line items that came with a transfer.
class ReceivedLineItems {
public:
    explicit ReceivedLineItems(const Path& folder);

    /// The Z file that stands for a line-item file, if it came.
    std::optional<Path> find(const std::string& name) const;

private:
    std::unordered_map<std::string, Path> files_;
};

/// Merges the transfers of one peer, which must be given in the order in which they were sent.
/// Once a version of a record has to wait, all later versions of it wait too.
class Merge {
public:
    Merge(Run& run, MergeRules rules, Path journal_folder);

    /// Merges the records at `positions` of a received table into the live one, and journals them
    /// so that they are not sent back. Gives the positions of those that must wait for a later run.
    std::vector<RecordNumber> abgleich(const ExchangedTable& kind, const Table& received,
                                       std::vector<RecordNumber> positions,
                                       const ReceivedLineItems& line_items);

    bool takes(const ExchangedTable& kind) const;

private:
    std::optional<Table> open_table(const ExchangedTable& kind);
    bool open_journal();

    Run& run_;
    MergeRules rules_;
    Path journal_folder_;
    std::optional<Journal> journal_;
    std::set<std::string_view> waiting_tables_;
    std::unordered_map<std::string_view, std::set<std::string>> waiting_ids_;
};

}  // namespace zodovez::synchronisation
