/*
 * Merges a peer's waiting transfers and keeps on disk what cannot be applied yet. Each transfer is
 * unpacked, its tables go in turn through one shared `Merge`, and on the head office side its
 * returned numbers follow. Positions that must wait are written to a file inside the transfer,
 * from which a later call takes up just those records. A transfer is discarded once neither
 * records nor returned numbers of it wait.
 */
#include "synchronisation/merge/transfer_merge.h"

#include <fmt/format.h>

#include <map>
#include <numeric>

#include "base/decimal.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "synchronisation/merge/table_merge.h"
#include "synchronisation/numbers/allocation.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/incoming.h"
#include "synchronisation/packages/transfer.h"

namespace zodovez::synchronisation {
namespace {

/// The records of a transfer that still wait: their positions in each joined table.
using Remainder = std::map<std::string, std::vector<RecordNumber>, std::less<>>;

Path remainder_path(const Path& transfer) { return transfer / "REST.INF"; }

/// Nothing for a transfer of which all waits.
std::optional<Remainder> load_remainder(const Path& transfer) {
    // A missing file and an empty one differ: without a file the whole transfer is due, while an
    // empty file gives an empty map, for which `merge_tables` skips the tables, so that just the
    // returned numbers remain to be applied.
    if (!platform::file_exists(remainder_path(transfer))) {
        return std::nullopt;
    }
    Remainder remainder;
    const std::string text = platform::read_file(remainder_path(transfer));
    // A line holds a table's name and its positions: "A 3 7" gives 3 and 7 for A. Words that are
    // not digits are passed over, and a line without a position adds no entry.
    for (const std::string_view line : split(text, crlf)) {
        for (const std::string_view word : split(after(line, " "), " ")) {
            if (const auto position = parse_digits(word)) {
                remainder[std::string(before(line, " "))].push_back(
                    static_cast<RecordNumber>(*position));
            }
        }
    }
    return remainder;
}

void save_remainder(const Path& transfer, const Remainder& remainder) {
    std::string text;
    for (const auto& [table, positions] : remainder) {
        text += fmt::format("{} {}\r\n", table, fmt::join(positions, " "));
    }
    platform::replace_file(remainder_path(transfer), text);
}

// Empty for a table that did not come, which is normal and silent, and for one that cannot be
// opened, which is warned about.
std::optional<Table> open_received(Context& context, const Path& file) {
    std::optional<Table> table;
    if (platform::file_exists(file) &&
        !unless_damaged(context, [&] { table = Table::open(file, Access::read_only); })) {
        warn_for_administrator(
            context, concat("Die Datei '", relative_text(context, file.with_extension("")),
                            "' konnte nicht geöffnet werden!"_1252));
    }
    return table;
}

/// Of the whole records. A file that was cut short is logged.
std::vector<RecordNumber> all_positions(Context& context, const Table& table) {
    unless_damaged(context, [&] { table.records(Deleted::shown, table.record_count() + 1); });
    std::vector<RecordNumber> positions(table.record_count());
    std::iota(positions.begin(), positions.end(), RecordNumber{1});
    return positions;
}

Remainder merge_tables(Context& context, Merge& merge, const Path& folder,
                       const std::optional<Remainder>& due) {
    const ReceivedLineItems line_items(folder);
    Remainder left;
    for (const ExchangedTable& kind : exchanged_tables) {
        // This check also ensures that the lookup of `kind.name` in `due` below finds an entry.
        if (!merge.takes(kind) || (due && !due->contains(kind.name))) {
            continue;
        }
        const auto received = open_received(context, folder / kind.file_name());
        if (!received) {
            continue;
        }
        auto waiting = merge.abgleich(
            kind, *received, due ? due->find(kind.name)->second : all_positions(context, *received),
            line_items);
        if (!waiting.empty()) {
            log_error(context, ErrorNumber::locked,
                      fmt::format("{} Datensätze für '{}' warten auf einen späteren Abgleich."_1252,
                                  waiting.size(), kind.name));
            left.emplace(kind.name, std::move(waiting));
        }
    }
    return left;
}

/// False when the numbers must wait, because TANSAVE cannot be changed just now.
bool apply_returns(Context& context, const PeerFolders& peer, const Record& station,
                   const Path& tanret) {
    intern_meldung(context, "[502] Verarbeite: Tandaten");
    std::vector<Reservation> returned;
    unless_damaged(context, [&] { returned = read_reservations(tanret); });
    return attempt(context, [&] {
        free_returned_numbers(context, normalised(station.text("EINMALID")), peer, returned);
    });
}

void log_unknown_tables(Context& context, const MergeRules& rules) {
    TableList named = rules.added;
    named.add(rules.changed);
    for (const std::string& name : named.names()) {
        if (find_exchanged_table(name) == nullptr) {
            log_error(context, ErrorNumber::unknown_name,
                      concat("Datenbank nicht bekannt: ", name));
        }
    }
}

}  // namespace

bool verarbeitung(Run& run, const PeerFolders& peer, const Record& station) {
    Context& context = run.context;
    const bool resumed = merge_is_interrupted(peer);
    const std::vector<Path> transfers = waiting_transfers(peer);
    if (transfers.empty()) {
        end_merge(peer);
        return false;
    }
    complete_transfer(context, peer);
    const MergeRules rules = MergeRules::of(station, run.side);
    log_unknown_tables(context, rules);
    // One object serves the whole run because it remembers what waits. With a new one per
    // transfer, a later version of a record could be merged ahead of an earlier one that still
    // waits.
    Merge merge(run, rules, peer.journal);
    bool records_wait = false;
    for (const Path& transfer : transfers) {
        const Path folder = unpack_transfer(context, peer, transfer);
        const Remainder left = merge_tables(context, merge, folder, load_remainder(transfer));
        // Once set, the flag holds back the returned numbers of this transfer and of the later
        // ones. If the first transfer leaves a position and the second leaves none but brings
        // TANRET, the second is kept with an empty remainder, and a later call has just its
        // numbers to apply.
        records_wait = records_wait || !left.empty();

        // A used number that came free before its record is in the table would be given out again.
        const Path tanret = folder / "TANRET.DBF";
        const bool returns_wait = run.side == Side::head_office && platform::file_exists(tanret) &&
                                  (records_wait || !apply_returns(context, peer, station, tanret));
        if (left.empty() && !returns_wait) {
            discard_transfer(peer, transfer);
        } else {
            // Until this point the previous remainder stays in place, so a run that breaks off
            // earlier takes up the same positions again.
            save_remainder(transfer, left);
        }
    }
    // The interrupted merge may have written a record that now waits, and the journal lacks it.
    if (!resumed || !records_wait) {
        end_merge(peer);
    }
    return true;
}

}  // namespace zodovez::synchronisation
