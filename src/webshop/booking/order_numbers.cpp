/*
 * Gives each order a six-digit number that has not been given before. The search starts at a value
 * made from date and time and counts upwards past the numbers in NUMMERN.TXT and in the booking
 * note. A new number goes to the note first and then to the list, so that an interrupted booking
 * gets the same number back instead of using up another.
 */
#include "webshop/booking/order_numbers.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/numbers.h"
#include "webshop/tables.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t digits = 6;
constexpr std::size_t number_count = 1'000'000;

Path list_path(const Context& context) { return context.folder / "NUMMERN.TXT"; }

// Accepts exactly six digits, so a value is always below number_count and can serve as an index
// into the flags.
std::optional<std::size_t> value_of(std::string_view number) {
    return number.size() == digits ? std::optional<std::size_t>(parse_digits(number))
                                   : std::nullopt;
}

}  // namespace

// For 1 March 2007 at 14:30, day 60 gives 800 - 60 = 740, and 870 minutes give 800 - 435 = 365, so
// the result is 740365. From 23:21 the time part falls below 100 and is multiplied by ten, which
// keeps it at three digits: 23:59 gives 80 and thus 800. The result has six digits on any day of
// the year.
int base_order_number(Date day, std::string_view time) {
    // Padded so that both substr calls stay in range for a short or empty time.
    const std::string clock = pad_right(time, 5);
    const double minutes = val2(clock.substr(0, 2)) * 60 + val2(clock.substr(3, 2));
    const int day_part = 800 - (day - Date(day.year(), 1, 1) + 1);
    const int time_part = 800 - (std::clamp(static_cast<int>(minutes), 0, 24 * 60) + 1) / 2;
    return day_part * 1000 + (time_part < 100 ? time_part * 10 : time_part);
}

BookingNote::BookingNote(const Context& context) : path_(path(context)) {
    const std::string note = platform::read_file_if_present(path_);
    for (const std::string_view entry : split(note, ";")) {
        // An entry that was cut off, such as one with four digits, has no valid number and is
        // skipped.
        if (const std::string_view number = after(entry, "="); value_of(number)) {
            numbers_.emplace(before(entry, "="), number);
            all_numbers_.emplace(number);
        }
    }
}

// The order carries a number that was noted for it, so the booking has already written to it.
bool BookingNote::has_been_through(const Record& order) const {
    const auto numbers = numbers_for(order);
    return std::ranges::find(numbers, order.trimmed("KUNDENNR")) != numbers.end();
}

std::vector<std::string> BookingNote::numbers_for(const Record& order) const {
    std::vector<std::string> numbers;
    // Equal keys keep their order of insertion, so the oldest number comes first.
    for (auto [entry, end] = numbers_.equal_range(fingerprint(order)); entry != end; ++entry) {
        numbers.push_back(entry->second);
    }
    return numbers;
}

void BookingNote::add(const Record& order, const std::string& number) {
    const std::string key = fingerprint(order);
    // The separator comes first, so that an entry torn by a full disk cannot spoil the next.
    platform::append_to_file(path_, concat(";", key, "=", number), platform::Flush::yes);
    // Follows the write to disk, so a failed write leaves no number in memory that the file lacks.
    numbers_.emplace(key, number);
    all_numbers_.insert(number);
}

OrderNumbers::OrderNumbers(Shop& shop, BookingNote& note, const Table& orders)
    : shop_(shop), note_(note), listed_(number_count), in_use_(number_count) {
    const std::string list = platform::read_file_if_present(list_path(shop.context));
    list_is_torn_ = !list.empty() && !list.ends_with(';');
    // Tries every position instead of splitting at the semicolons, so numbers are found even where
    // a separator is absent. At worst this blocks a few numbers too many.
    for (std::size_t at = 0; at < list.size(); ++at) {
        if (const auto value = value_of(std::string_view(list).substr(at, digits))) {
            listed_[*value] = true;
        }
    }
    const Field& kundennr = orders.field("KUNDENNR");
    for (const Record& order : orders.records()) {
        if (const auto value = value_of(order.trimmed(kundennr))) {
            in_use_[*value] = true;
        }
    }
}

std::string OrderNumbers::number_for(const Record& order) {
    auto number = unused_number_for(order);
    if (!number) {
        number = free_number_for(order);
        // If the call ends before the number is listed, unused_number_for finds it in the note
        // next time, and list then adds the entry.
        note_.add(order, *number);
    }
    list(*number);
    return *number;
}

std::optional<std::string> OrderNumbers::unused_number_for(const Record& order) const {
    for (const std::string& number : note_.numbers_for(order)) {
        // A noted number that some order in the table bears is taken, for instance by a second
        // order with the same fingerprint.
        if (!in_use_[value_of(number).value()]) {
            return number;
        }
    }
    return std::nullopt;
}

std::string OrderNumbers::free_number_for(const Record& order) {
    Context& context = shop_.context;
    const Date day = Date::from_german(before(order.trimmed("DATUM"), " "));
    // An order without a readable date is treated as one of today.
    const int base =
        base_order_number(day.empty() ? context.clock.now().date : day, order.text("UHRZEIT"));
    for (auto value = static_cast<std::size_t>(base); value < number_count; ++value) {
        std::string number = std::to_string(value);
        if (!listed_[value] && !note_.holds(number)) {
            return number;
        }
        aktdetail(shop_, viewtext(context, 2504) + number);
    }
    throw Error(ErrorNumber::limit_exceeded, "In NUMMERN.TXT ist keine Auftragsnummer mehr frei.");
}

void OrderNumbers::list(const std::string& number) {
    const std::size_t value = value_of(number).value();
    in_use_[value] = true;
    if (!listed_[value]) {
        const std::string entry = concat(list_is_torn_ ? ";" : "", number, ";");
        // Set before the write: if that fails halfway, the flag remains and the next entry starts
        // with a separator of its own.
        list_is_torn_ = true;
        platform::append_to_file(list_path(shop_.context), entry, platform::Flush::yes);
        list_is_torn_ = false;
        listed_[value] = true;
    }
}

}  // namespace zodovez::webshop
