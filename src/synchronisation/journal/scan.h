#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "synchronisation/journal/journal.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {

/// What a scan found in one table, which stays open so that the positions stay right.
struct Changes {
    const ExchangedTable* kind;
    Table table;
    std::vector<RecordNumber> positions{};
    /// The key numbers of records that are new to the peer but cannot go out now.
    std::vector<std::string> held_back{};
    /// Unchanged records whose line-item file has become old enough to be judged by its time.
    std::vector<JournalRow> settled{};
};

/// Finds the records of a table that differ from the journal, and gives an id of its own to each
/// that has none. Nothing, after a warning or a log entry, when the table cannot be read.
std::optional<Changes> remote_sync(Run& run, const Journal& journal, std::string_view name,
                                   const TableList& booked_only);

/// Writes the changes into the journal without sending them.
void take_baseline(Run& run, Journal& journal, const Changes& changes);

/// Whether the journal in `folder` is missing or its first baseline was interrupted.
bool journal_is_unfinished(const Path& folder);

/// Makes the journal in `folder` anew and takes the baseline of all thirteen tables.
void renew_journal(Run& run, const Path& folder);

/// Renews the journal in `folder` when it is unfinished or another version wrote it.
void neu_angelegt_check(Run& run, const Path& folder);

/// Gives every record of the thirteen tables that has no id one, and records all ids in ENR.DAT.
void einmalid_patch(Run& run);

}  // namespace zodovez::synchronisation
