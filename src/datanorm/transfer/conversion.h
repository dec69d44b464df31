#pragma once

#include <string>
#include <string_view>

#include "base/date.h"
#include "datanorm/prices/price_writer.h"
#include "datanorm/prices/supplier_settings.h"
#include "datanorm/reading/articles.h"
#include "datanorm/reading/groups.h"
#include "datanorm/suppliers.h"

namespace zodovez::datanorm {

/// What a transfer works from.
struct Delivery {
    const Supplier& lie;
    const SupplierSettings& settings;
    const WorkArticles& articles;
    const Table& dataw;
    const Table& datar;
};

/// Our number for a supplier's article: with the supplier's code, then filled up or cut.
std::string dn_artnr(std::string_view number, const SupplierSettings& settings);

/// The first line of a text, trimmed.
std::string dn_artzeile(std::string_view text);

/// Makes records of the article table out of work articles.
class Conversion {
public:
    /// `structure` must outlive the conversion.
    Conversion(const Delivery& delivery, const Structure& structure, const Currency& currency,
               Date today);

    /// Fills `record` whole. False when a field cannot hold one of the prices.
    [[nodiscard]] bool dn_write(Record& record, const WorkArticle& article, double price) const;

private:
    std::string import_note(const WorkArticle& article) const;

    const SupplierSettings& settings_;
    ProductGroups product_groups_;
    PriceRules rules_;
    PriceWriter prices_;
    Record common_part_;
    double tax_rate_;
    std::string note_heading_;
    const Field &artnr_, &artgruppe_, &artzeile1_, &artzeile2_, &artzeile3_, &einheit_,
        &artnotizen_;
};

}  // namespace zodovez::datanorm
