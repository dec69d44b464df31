#include "synchronisation/numbers/offers.h"

#include <set>

#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::synchronisation {
namespace {

std::string key_of(const Reservation& number) {
    return concat(number.dbbereich, " ", number.nummer);
}

}  // namespace

Offers::Offers(const Path& journal_folder)
    : file_(journal_folder / "TANSTAND.INF"), stored_(platform::read_file_if_present(file_)) {
    for (const std::string_view line : split(stored_, crlf)) {
        if (line.size() > 2) {
            states_.emplace(line.substr(2), static_cast<State>(line.front()));
        }
    }
}

void Offers::offer(std::span<const Reservation> numbers) {
    std::set<std::string> offered;
    for (const Reservation& number : numbers) {
        offered.insert(key_of(number));
        states_.try_emplace(key_of(number), State::offered);
    }
    for (auto& [key, state] : states_) {
        if (state == State::offered && !offered.contains(key)) {
            state = State::withdrawn;
        } else if (state == State::withdrawn && offered.contains(key)) {
            state = State::offered_again;
        }
    }
}

bool Offers::can_return(const Reservation& number) const {
    const auto found = states_.find(key_of(number));
    return found == states_.end() || found->second == State::withdrawn;
}

void Offers::forget(const Reservation& number) { states_.erase(key_of(number)); }

void Offers::save() const {
    if (const std::string current = text(); current != stored_) {
        platform::make_folders(file_.parent());
        platform::replace_file(file_, current);
    }
}

std::string Offers::text() const {
    std::string lines;
    for (const auto& [key, state] : states_) {
        lines += concat(static_cast<char>(state), " ", key, crlf);
    }
    return lines;
}

}  // namespace zodovez::synchronisation
