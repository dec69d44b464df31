#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datanorm/dialogs.h"
#include "datanorm/transfer/conversion.h"
#include "datanorm/transfer/left_out.h"

namespace zodovez::datanorm {

/// An article number as numbers are compared: trimmed and in capitals.
std::string number_key(std::string_view number);

/// A delivery in the form of the article table, ready to be merged.
struct Staging {
    Table impart;
    /// The supplier's own number for each record of the table.
    std::vector<std::string> supplier_numbers{};
    /// The keys that cutting or zero-fill has made of more than one of the supplier's numbers.
    std::unordered_set<std::string> ambiguous{};
    /// The articles that have no record, for their prices.
    LeftOut left_out{};
    /// Over the numbers and names of the records, in their order. It tells one list from another.
    std::uint32_t checksum = 0;
};

/// Makes DATEN\IMPART.DBF anew with that structure, and converts the delivery into it.
Staging stage(Context& context, Dialogs& dialogs, const Delivery& delivery,
              const Structure& structure, const Currency& currency);

}  // namespace zodovez::datanorm
