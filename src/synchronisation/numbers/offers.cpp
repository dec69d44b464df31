/*
 * Keeps, for one station, a state for each number it was told of, and judges by it whether a
 * number may come free. The constructor reads the notes from the file into a map; offer,
 * withdraw_unnoted and forget change only the map, so their changes last only when save follows.
 * can_return and given_up answer from the map as it then stands.
 */
#include "synchronisation/numbers/offers.h"

#include <fmt/format.h>

#include <set>

#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::synchronisation {
namespace {

// Leaves out the station's id, since one object serves one station; given_up must therefore be
// told the id to build full rows.
std::string key_of(const Reservation& number) {
    return concat(number.dbbereich, " ", number.nummer);
}

}  // namespace

Offers::Offers(const Path& journal_folder)
    : file_(journal_folder / "TANSTAND.INF"), stored_(platform::read_file_if_present(file_)) {
    // A withdrawal noted without its stamp counts as one of just now.
    const Stamp now = Stamps::load(journal_folder).last_issued;
    for (const std::string_view line : split(stored_, crlf)) {
        const std::vector<std::string_view> words = split(line, " ");
        // "W 010 000123" gives the key "010 000123" in state W. Shorter lines are skipped, and of
        // two lines with the same key the first one counts.
        if (words.size() >= 3 && words[0].size() == 1) {
            const Stamp withdrawn = words.size() > 3 ? parse_stamp(words[3]) : now;
            notes_.emplace(concat(words[1], " ", words[2]),
                           Note{static_cast<State>(words[0].front()), withdrawn});
        }
    }
}

void Offers::offer(std::span<const Reservation> numbers, Stamp last_issued) {
    std::set<std::string> offered;
    for (const Reservation& number : numbers) {
        offered.insert(key_of(number));
        notes_.try_emplace(key_of(number), Note{State::offered});
    }
    for (auto& [key, note] : notes_) {
        const bool is_offered = offered.contains(key);
        // Offered, left out, offered and left out again, a number goes O, W, A, R. It gets back to
        // O only after forget.
        if (!is_offered && (note.state == State::offered || note.state == State::offered_again)) {
            note = {note.state == State::offered ? State::withdrawn : State::withdrawn_again,
                    last_issued};
        } else if (is_offered &&
                   (note.state == State::withdrawn || note.state == State::withdrawn_again)) {
            note = {State::offered_again};
        }
    }
}

bool Offers::can_return(const Reservation& number, Stamp holding) const {
    const auto found = notes_.find(key_of(number));
    if (found == notes_.end()) {
        return true;
    }
    const Note& note = found->second;
    // Here R is refused and W accepted, because only a number offered once cannot have an older
    // return under way.
    if (holding == no_stamp) {
        // Without the sending, the return may be older than the last offer but one.
        return note.state == State::withdrawn;
    }
    // Strictly less: for a number withdrawn at stamp 7, the sending 7 may still have carried it,
    // so only a holding of 8 or more proves anything.
    return (note.state == State::withdrawn || note.state == State::withdrawn_again) &&
           note.withdrawn < holding;
}

std::vector<Reservation> Offers::given_up(std::string_view station_id, Stamp holding) const {
    std::vector<Reservation> numbers;
    for (const auto& [key, note] : notes_) {
        const Reservation number{std::string(station_id), std::string(before(key, " ")),
                                 std::string(after(key, " "))};
        if (holding != no_stamp && can_return(number, holding)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

void Offers::withdraw_unnoted(std::span<const Reservation> reserved, Stamp last_issued) {
    for (const Reservation& number : reserved) {
        notes_.try_emplace(key_of(number), Note{State::withdrawn, last_issued});
    }
}

void Offers::forget(const Reservation& number) { notes_.erase(key_of(number)); }

void Offers::save() const {
    // The map is sorted, so unchanged notes give the same text and the file is left alone.
    if (const std::string current = text(); current != stored_) {
        platform::make_folders(file_.parent());
        platform::replace_file(file_, current);
    }
}

std::string Offers::text() const {
    std::string lines;
    for (const auto& [key, note] : notes_) {
        lines +=
            fmt::format("{} {} {}{}", static_cast<char>(note.state), key, note.withdrawn, crlf);
    }
    return lines;
}

}  // namespace zodovez::synchronisation
