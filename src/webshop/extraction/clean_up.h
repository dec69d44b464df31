#pragma once

#include <string>
#include <string_view>

#include "table/record.h"

namespace zodovez::webshop {

struct Town {
    std::string land;
    std::string plz;
    std::string ort;

    friend bool operator==(const Town&, const Town&) = default;
};

/// Moves a postcode and a country code out of the town's name, where those are empty.
Town split_town(Town town);

/// Puts the values that the field rules took from a mail into the fields and forms they belong in.
void clean_up(Record& order, std::string_view default_payment_method);

}  // namespace zodovez::webshop
