#pragma once

#include <string>
#include <string_view>

#include "base/date.h"
#include "common/context.h"

namespace zodovez::webshop {

/// The wording of payment terms: the days to pay in full, and two discounts for paying earlier.
std::string zahlweisentext(Context& context, std::string_view method, int net_days, int days1,
                           double percent1, int days2, double percent2);

/// A letter's salutation without the name; `fallback` for somebody who is neither Herr nor Frau.
std::string briefanrede(Context& context, std::string_view salutation, std::string_view title,
                        std::string_view fallback);

/// A letter's salutation with the name and a comma.
std::string briefanrede2(Context& context, std::string_view salutation, std::string_view title,
                         std::string_view first_name, std::string_view surname);

/// The name of the date's month; empty for the empty date.
std::string cmonthgerman(Context& context, Date date);

}  // namespace zodovez::webshop
