#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"

namespace zodovez::datanorm {

/// The amount with two decimals, behind the blanks that align it in the application's lists.
std::string konbetrag(double amount);
/// The same for a quantity in stock.
std::string konbestand(double quantity);

/// Rounds to five decimals, and then cuts behind the second.
double round2(double number);

/// The rate in a text such as "16,0 %"; nothing when it does not begin with a number.
std::optional<double> tax_rate_in(std::string_view text);

/// The currency of the application's articles, and how a file's prices get there.
struct Currency {
    bool arteuro = true;  ///< the articles are priced in euro
    std::string natwaehrung;
    std::optional<double> eurokurs;  ///< national units for one euro; never zero
    bool file_in_euro = true;

    /// From the application's settings and the currency that an article file names.
    static Currency of(const Places& places, std::string_view waehrung);

    std::string_view code() const { return arteuro ? "EUR" : std::string_view(natwaehrung); }
    bool needs_conversion() const { return file_in_euro != arteuro; }
    /// A price of the file in the articles' currency. Needs the rate if the two differ.
    double converted(double price) const;
    /// An amount of an article in the other currency; nothing without a rate.
    std::optional<double> in_other(double amount) const;
};

}  // namespace zodovez::datanorm
