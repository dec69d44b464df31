#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/literal.h"
#include "datanorm/reading/groups.h"

namespace zodovez::datanorm {

// The words that a stored rule is made of.
inline constexpr std::string_view listenpreis = "Listenpreis";
inline constexpr std::string_view nettopreis = "Nettopreis";
inline constexpr std::string_view richtpreis = "Richtpreis";
inline constexpr std::string_view addition = "+ <Addition>";
inline constexpr std::string_view subtraktion = "- <Subtraktion>";
inline constexpr std::string_view multiplikation = "x <Multiplikation>";
inline constexpr std::string_view division = "÷ <Division>"_1252;
inline constexpr std::string_view prozent = "Prozent";
inline constexpr std::string_view betrag = "Betrag";
inline constexpr std::string_view faktor = "Faktor";
inline constexpr std::string_view divisor = "Divisor";

/// The article's prices, in the order of the rules that make them.
inline constexpr std::array<std::string_view, 8> price_fields = {
    "EMPVKPREIS", "EKNETTO",  "KALKUPREIS", "VKNETTO1",
    "VKNETTO2",   "VKNETTO3", "VKNETTO4",   "VKNETTO5"};
using Prices = std::array<double, price_fields.size()>;

/// One price rule as the user has set it. Each text is empty or one of the words above.
struct Rule {
    std::string kind;
    std::string rechenart;
    double wert = 0;
    std::string operant;

    friend bool operator==(const Rule&, const Rule&) = default;
};

/// The rules for articles with one sort of price, and the prices that the examples begin with.
struct RuleBlock {
    std::array<Rule, price_fields.size()> rules;
    double example1 = 0;  ///< a list price; in the block for guide prices a guide price
    double example2 = 0;  ///< a net price

    friend bool operator==(const RuleBlock&, const RuleBlock&) = default;
};

enum Block : std::size_t { list_block, net_block, guide_block };
using RuleBlocks = std::array<RuleBlock, 3>;

/// What a rule can begin with.
struct BaseValues {
    double list = 0;
    double net = 0;
    double guide = 0;
};

/// A rule, ready to be applied to many articles.
class Formula {
public:
    Formula() = default;
    /// Prepares a rule. One without a price kind gives 0, and an incomplete one its base value.
    static Formula dn_formel(const Rule& rule);

    /// Not rounded. A division by zero gives the base value.
    double value(const BaseValues& values) const;

private:
    double BaseValues::*base_ = nullptr;
    char operation_ = '\0';
    bool percent_ = false;
    double wert_ = 0;
};

/// A supplier's 24 rules and discounts, prepared for a transfer.
class PriceRules {
public:
    PriceRules(const RuleBlocks& blocks, DiscountGroups discounts);

    /// The eight prices of an article, not rounded. Flag "1" marks a list price, "2" a net price
    /// and any other a guide price.
    Prices prices_of(double price, std::string_view flag, std::string_view discount_group) const;

private:
    std::array<std::array<Formula, price_fields.size()>, 3> formulas_;
    DiscountGroups discounts_;
};

/// What the transfer would make of the block's example prices by the rule in that row.
double example_value(const RuleBlocks& blocks, Block block, std::size_t row);

/// The operants that go with a way of calculating.
std::vector<std::string_view> operants_for(std::string_view rechenart);

}  // namespace zodovez::datanorm
