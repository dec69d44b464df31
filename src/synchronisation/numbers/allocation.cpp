/*
 * Reserves record numbers for the stations, offers them and takes them back. `tan_server` loads
 * the saved reservations, lets `Allocation` choose for station after station, and writes the
 * reservations to TANSAVE and the choice to TANNEW. `offer_numbers` later picks one station's rows
 * out of TANNEW and enters them in the notes in its journal folder, and `free_returned_numbers`
 * consults those notes to decide which reservations leave TANSAVE.
 */
#include "synchronisation/numbers/allocation.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "base/decimal.h"
#include "common/files.h"
#include "common/records.h"
#include "platform/file_system.h"
#include "synchronisation/numbers/offers.h"

namespace zodovez::synchronisation {
namespace {

Path tansave(const Places& places) { return places.folder / "DATEN\\TANSAVE.DBF"; }
Path tansave_copy(const Places& places) { return places.folder / "DATEN\\TANSAVE2.DBF"; }
Path tannew(const Places& places) { return places.folder / "DATEN\\TANNEW.DBF"; }

void warn_unopened(Context& context, const Path& file) {
    warn_for_administrator(context, concat("Die neue Datei '", relative_text(context, file),
                                           "' konnte nicht geöffnet werden."_1252));
}

/// The numbers of one table: those that its records bear and those that are reserved.
class NumberRange {
public:
    // The range keeps `reserved` by reference and adds to it, so the vector must outlive the
    // range. The reservations of other stations are blocked here too, so that no number is newly
    // reserved twice for the same table.
    NumberRange(Context& context, const ExchangedTable& kind, Table table,
                std::vector<Reservation>& reserved)
        : context_(context), kind_(kind), table_(std::move(table)), reserved_(reserved) {
        for (const Reservation& row : reserved) {
            if (row.dbbereich == kind.digits()) {
                unavailable_.insert(row.nummer);
            }
        }
    }

    /// The station's `anzahl` numbers: first its own unused ones, then newly reserved ones.
    std::vector<Reservation> vergabespeicher1(const std::string& kennung,
                                              const std::string& abnummer, std::size_t anzahl) {
        constexpr std::size_t number_width = 6;
        std::vector<Reservation> chosen;
        // Take a count of 3 from 100000, where the station holds 100000, already borne by a
        // record, and 100001, and another station holds 100002. This loop chooses 100001. The next
        // one finds 100000 to 100002 blocked and reserves 100003 and 100004, if no record bears
        // them.
        for (const Reservation& row : reserved_) {
            if (chosen.size() < anzahl && row.stkennung == kennung &&
                row.dbbereich == kind_.digits() && row.nummer >= abnummer && !is_used(row.nummer)) {
                chosen.push_back(row);
            }
        }
        for (std::string number = abnummer; chosen.size() < anzahl; number = successor(number)) {
            context_.ui.repaint();
            // After 999999 comes 1000000, which has seven characters, so the search ends with
            // fewer numbers than were asked for.
            if (number.size() > number_width) {
                log_error(context_, ErrorNumber::limit_exceeded,
                          fmt::format("Die Nummern der Datenbank '{}' sind bis 999999 vergeben.",
                                      kind_.name));
                break;
            }
            // The insertion comes first, so a number that proves to be borne by a record stays
            // blocked, and later searches skip it without another look into the table.
            if (unavailable_.insert(number).second && !is_used(number)) {
                reserved_.push_back({kennung, std::string(kind_.digits()), number});
                chosen.push_back(reserved_.back());
            }
        }
        return chosen;
    }

private:
    static std::string successor(std::string_view number) {
        return std::to_string(static_cast<std::int64_t>(leading_number(number)) + 1);
    }

    bool is_used(std::string_view number) const {
        return exist_nummer_in_db(table_, number).has_value();
    }

    Context& context_;
    const ExchangedTable& kind_;
    Table table_;
    std::vector<Reservation>& reserved_;
    std::unordered_set<std::string> unavailable_;
};

/// Chooses the numbers of station after station, and adds new ones to `reserved`.
class Allocation {
public:
    Allocation(Context& context, std::vector<Reservation> reserved)
        : context_(context), reserved_(std::move(reserved)) {}

    void serve(const Record& station) {
        const std::string id = normalised(station.text("EINMALID"));
        for (const ExchangedTable& kind : exchanged_tables) {
            const auto field = [&](std::string_view suffix) {
                return setting_field(kind, Direction::to_station, suffix);
            };
            const double count = station.number(field("ANZ"));
            // A count of 2.7 gives two numbers. One below 1 gives none, which also keeps negative
            // values away from the cast to an unsigned type.
            if (id.empty() || !kind.number_range || count < 1 || !station.logical(field("NKR")) ||
                !station.logical(setting_field(kind, Direction::to_head_office, "AKT"))) {
                continue;
            }
            if (auto& range = range_of(kind)) {
                const std::string start = normalised(station.text(field("ABN")));
                const auto numbers = range->vergabespeicher1(id, start.empty() ? "100000" : start,
                                                             static_cast<std::size_t>(count));
                chosen_.insert(chosen_.end(), numbers.begin(), numbers.end());
            }
        }
    }

    const std::vector<Reservation>& reserved() const { return reserved_; }
    const std::vector<Reservation>& chosen() const { return chosen_; }
    /// Whether a table that is there could not be opened, so that some choices were not made.
    bool is_incomplete() const { return incomplete_; }

private:
    // Opens a table at the first request and keeps the outcome, even a failed one: the empty entry
    // stays in the map, so later stations cause no second attempt or warning.
    std::optional<NumberRange>& range_of(const ExchangedTable& kind) {
        const auto [place, first_time] = ranges_.try_emplace(kind.name);
        if (!first_time) {
            return place->second;
        }
        const Path file = live_table_path(context_, kind);
        if (auto table = open_live_table(context_, kind, Access::shared)) {
            place->second.emplace(context_, kind, std::move(*table), reserved_);
        } else {
            incomplete_ = incomplete_ || platform::file_exists(file);
            warn_for_administrator(
                context_,
                concat("Die Datenbank: '", relative_text(context_, file), "' konnte nicht ",
                       platform::file_exists(file) ? "geöffnet"_1252 : "gefunden", " werden!"));
        }
        return place->second;
    }

    Context& context_;
    // The ranges refer to this vector, so an `Allocation` must stay where it is once `serve` has
    // opened a table.
    std::vector<Reservation> reserved_;
    std::vector<Reservation> chosen_;
    std::map<std::string_view, std::optional<NumberRange>> ranges_;
    bool incomplete_ = false;
};

/// TANSAVE, and the rows of a TANSAVE2 that an interrupted rebuild left beside it.
std::vector<Reservation> saved_reservations(const Places& places) {
    std::vector<Reservation> rows;
    // A row is kept where it is first met: rows a and b in TANSAVE and b and c in TANSAVE2 give a,
    // b, c.
    std::set<Reservation> seen;
    for (const Path& file : {tansave(places), tansave_copy(places)}) {
        if (platform::file_exists(file)) {
            std::ranges::copy_if(read_reservations(file), std::back_inserter(rows),
                                 [&](const Reservation& row) { return seen.insert(row).second; });
        }
    }
    return rows;
}

void save_reservations(Context& context, std::span<const Reservation> rows) {
    write_reservations(tansave(context), rows);
    // The copy goes last, since it may hold rows that TANSAVE lacked; deleted first, it would take
    // them along if the writing then failed.
    delete_file(context, tansave_copy(context));
}

// Has to run before the rows are read for the allocation, because `serve` passes over a station
// without an id.
void give_station_ids(Run& run, Table& stations) {
    for (const Record& row : stations.records()) {
        if (is_blank(row.text("EINMALID"))) {
            stations.update(row.position(), [&](Record& locked) {
                locked.set_text("EINMALID", run.ids.einmal_nummer());
            });
            stations.flush();
        }
    }
}

std::vector<Reservation> of_existing_stations(std::vector<Reservation> rows,
                                              std::span<const Record> stations) {
    std::set<std::string> ids;
    for (const Record& station : stations) {
        ids.insert(normalised(station.text("EINMALID")));
    }
    std::erase_if(rows, [&](const Reservation& row) { return !ids.contains(row.stkennung); });
    return rows;
}

}  // namespace

void tan_server(Run& run) {
    Context& context = run.context;
    std::vector<Reservation> saved;
    // The old choice goes first, so that each early return below leaves no TANNEW behind and
    // `offer_numbers` finds nothing outdated to offer.
    if (!delete_file(context, tannew(context))) {
        return warn_unopened(context, tannew(context));
    }
    if (!attempt(context, [&] { saved = saved_reservations(context); })) {
        return warn_unopened(context, tansave(context));
    }
    auto table = Table::try_open(station_table_path(context), Access::shared);
    if (!table) {
        return warn_unopened(context, station_table_path(context));
    }
    give_station_ids(run, *table);
    const std::vector<Record> stations = station_rows(*table);

    // With an empty station table the reservations are kept as they are; otherwise those of
    // stations no longer listed are dropped and their numbers come free.
    Allocation allocation(
        context, table->record_count() == 0 ? saved : of_existing_stations(saved, stations));
    for (const Record& station : stations) {
        allocation.serve(station);
    }
    // Saved before the choice is written. If the run ends in between, the numbers are reserved but
    // not offered, and the next call chooses them again as the station's own. In the other order,
    // numbers could be offered that TANSAVE does not block.
    if (allocation.reserved() != saved || !platform::file_exists(tansave(context))) {
        save_reservations(context, allocation.reserved());
    }
    // Without TANNEW the stations keep the numbers they hold; an incomplete one would take them.
    if (!allocation.is_incomplete()) {
        write_reservations(tannew(context), allocation.chosen());
    }
}

// No value means that there is no readable choice. An empty list means that a choice was made and
// holds no numbers for this station.
std::optional<std::vector<Reservation>> offer_numbers(Context& context, const Station& station) {
    if (!platform::file_exists(tannew(context))) {
        return std::nullopt;
    }
    std::vector<Reservation> rows;
    if (!attempt(context, [&] { rows = read_reservations(tannew(context)); })) {
        warn_unopened(context, tannew(context));
        return std::nullopt;
    }
    const auto of_others = [&](const Reservation& row) { return row.stkennung != station.id; };
    std::erase_if(rows, of_others);
    Offers offers(station.folders.journal);
    const Stamp last_issued = Stamps::load(station.folders.journal).last_issued;
    offers.offer(rows, last_issued);
    // Reserved before the notes began, or by a call whose choice no sending took: the station may
    // hold such a number still, so only a later sending's numbers in its hands set it free.
    attempt(context, [&] {
        std::vector<Reservation> reserved = saved_reservations(context);
        std::erase_if(reserved, of_others);
        offers.withdraw_unnoted(reserved, last_issued);
    });
    offers.save();
    return rows;
}

void free_returned_numbers(Context& context, std::string_view station_id, const PeerFolders& peer,
                           std::span<const Reservation> returned) {
    Offers offers(peer.journal);
    const Stamp holding = holding_of(returned);
    // A set, so that a number both returned and given up is handled once. Returned rows under
    // another station's id are ignored.
    std::set<Reservation> freed;
    for (const Reservation& row : returned) {
        if (row.stkennung == station_id && offers.can_return(row, holding)) {
            freed.insert(row);
        }
    }
    // The numbers that the station was never given come free too.
    const std::vector<Reservation> given_up = offers.given_up(station_id, holding);
    freed.insert(given_up.begin(), given_up.end());
    for (const Reservation& row : freed) {
        offers.forget(row);
    }
    // TANSAVE changes before the notes are saved. If that fails, the notes on disk still know the
    // freed rows, and a repeated call can reach the same decision.
    std::vector<Reservation> saved = saved_reservations(context);
    if (std::erase_if(saved, [&](const Reservation& row) { return freed.contains(row); }) > 0) {
        save_reservations(context, saved);
    }
    offers.save();
}

}  // namespace zodovez::synchronisation
