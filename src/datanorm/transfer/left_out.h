#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace zodovez::datanorm {

/// The articles that a transfer should have written and did not.
class LeftOut {
public:
    enum class Reason { bad_price, price_too_wide, ambiguous_number, locked, changed_meanwhile };

    /// `number` is the supplier's.
    void add(Reason reason, std::string_view number);

    /// Writes all numbers into the error log, one record for each reason.
    void log(Context& context) const;
    /// Shows the count and the first numbers, if there are any.
    void warn(Context& context) const;

private:
    std::map<Reason, std::vector<std::string>> numbers_;
};

}  // namespace zodovez::datanorm
