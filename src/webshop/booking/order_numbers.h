#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// The six digits from which the search for a free number starts. `time` is "hh:mm".
int base_order_number(Date day, std::string_view time);

/// BOOKING.DAT, which ties the numbers of an unfinished booking to their orders. So an order that
/// was interrupted or held back keeps its number, and one that has failed is not booked again.
class BookingNote {
public:
    explicit BookingNote(const Context& context);

    /// Whether the order has been through the booking: it bears a number that was meant for it.
    bool has_been_through(const Record& order) const;
    /// The numbers that were meant for an order of this content.
    std::vector<std::string> numbers_for(const Record& order) const;
    bool holds(const std::string& number) const { return all_numbers_.contains(number); }
    /// Puts on the disk that the number is meant for the order.
    void add(const Record& order, const std::string& number);

    static Path path(const Context& context) { return context.folder / "BOOKING.DAT"; }

private:
    Path path_;
    std::multimap<std::string, std::string> numbers_;  ///< by the fingerprints of their orders
    std::set<std::string> all_numbers_;
};

/// Gives out provisional order numbers, and keeps NUMMERN.TXT, the list of all ever given.
class OrderNumbers {
public:
    /// Throws when the list cannot be read.
    OrderNumbers(Shop& shop, BookingNote& note, const Table& orders);

    /// The order's number, which is in the list on the disk when this returns.
    std::string number_for(const Record& order);

private:
    std::optional<std::string> unused_number_for(const Record& order) const;
    std::string free_number_for(const Record& order);
    void list(const std::string& number);

    Shop& shop_;
    BookingNote& note_;
    std::vector<bool> listed_;
    std::vector<bool> in_use_;  ///< by the orders of the table
    bool list_is_torn_ = false;
};

}  // namespace zodovez::webshop
