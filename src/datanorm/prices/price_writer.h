#pragma once

#include <array>
#include <string>
#include <vector>

#include "datanorm/prices/amounts.h"
#include "datanorm/prices/rules.h"
#include "table/record.h"

namespace zodovez::datanorm {

/// Whether the field is one of the 44 that an update of prices replaces.
bool is_price_field(std::string_view name);

/// Puts prices and all that follows from them into records of an article table. Each step works
/// on the values as the step before has stored them, rounded to their fields.
class PriceWriter {
public:
    /// `structure` must outlive the writer.
    PriceWriter(const Structure& structure, Currency currency);

    /// Stores the eight prices in the articles' currency, with markups and texts. False when a
    /// field cannot hold its price; the record is then of no use.
    [[nodiscard]] bool write_net(Record& article, const Prices& prices) const;
    /// Stores the gross prices of the record's net prices, with their texts. False as above.
    [[nodiscard]] bool write_gross(Record& article, double tax_rate) const;

private:
    /// A price and its texts in both currencies.
    struct Amount {
        const Field& number;
        const Field& own_text;
        const Field& other_text;
    };
    struct SalesLevel {
        Amount net;
        Amount gross;
        const Field& markup;
    };

    void write_texts(Record& article, const Amount& amount) const;

    Currency currency_;
    std::vector<const Field*> prices_;
    Amount purchase_;
    const Field& calculation_;
    std::vector<SalesLevel> levels_;
};

}  // namespace zodovez::datanorm
