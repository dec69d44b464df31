#pragma once

#include <array>
#include <string>

#include "common/context.h"
#include "common/settings.h"

namespace zodovez::webshop {

struct Address {
    std::string firma{};
    std::string abteilung{};
    std::string anrede{};
    std::string titel{};
    std::string vorname{};
    std::string name{};
    std::string strasse{};
    std::string land{};
    std::string plz{};  ///< this and the town are used with their padding
    std::string ort{};
    std::string postfplz{};
    std::string postfach{};
};

/// What the invoicing application's settings say about addresses.
struct AddressStyle {
    std::string zuhaenden;  ///< stands in front of a company's contact person
    std::string landabk;    ///< the country that needs no code

    static AddressStyle of(Settings& office);
};

/// The five lines of the address block, with the gaps at the top.
std::array<std::string, 5> adr_kopf(Context& context, const AddressStyle& style,
                                    const Address& address);

}  // namespace zodovez::webshop
