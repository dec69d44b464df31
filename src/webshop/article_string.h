#pragma once

#include <optional>
#include <string>
#include <string_view>

// The field BESTDATEN of an order holds its articles as entries, each ended by ";".

namespace zodovez::webshop {

/// The number of an article that the shop names by its description alone.
inline constexpr std::string_view no_article_number = "000000";

/// An article as a mail words it.
struct OrderedArticle {
    std::string number{no_article_number};
    std::optional<std::string> description{};
    std::string quantity{};
    std::string price{};
    std::string vat{};
};

/// The entry for the article. No value can end it or pass for another part of it.
std::string article_entry(const OrderedArticle& article);

/// An entry as it is read for the booking.
struct ArticleEntry {
    std::string number_part;  ///< "artnr" and the number; in capitals when a description follows
    std::string number;
    std::optional<std::string> description;  ///< with "{1}" for ";"
    double quantity = 0;
    double price = 0;  ///< 0 when the mail names none
    std::optional<std::string> vat;
};

/// Reads an entry without its ";".
ArticleEntry read_article_entry(std::string_view entry);

/// A description with its semicolons back in place.
std::string readable(std::string_view description);

}  // namespace zodovez::webshop
