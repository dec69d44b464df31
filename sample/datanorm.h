#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/path.h"

// Stands in for a wholesaler: writes its price list as Datanorm 5.0 files, with invented articles.

namespace zodovez::sample {

struct PriceList {
    std::size_t articles = 50;
    /// Next year's list has the same articles at higher prices.
    int rise_in_percent = 0;
};

struct DatanormFiles {
    Path articles;
    Path product_groups;
    Path discount_groups;
};

/// Writes DATANORM.001, DATANORM.WRG and DATANORM.RAB into the folder, which is made if need be.
/// An article takes seven lines and about 440 bytes. The same list gives the same bytes.
DatanormFiles write_datanorm_files(const Path& folder, const PriceList& list = {});

/// What the article file says of one article.
struct ListedArticle {
    std::string number;
    std::string name;  ///< the first line of the short text
    std::int64_t cents = 0;
};

/// The `ordinal`-th article of the list, counted from 0. Each has a number of its own, which no
/// article of `make_office` has.
ListedArticle listed_article(std::size_t ordinal, const PriceList& list = {});

}  // namespace zodovez::sample
