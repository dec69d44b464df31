/*
 * Turns stored price rules into formulas and applies them to an article's price. PriceRules
 * translates the words of its rules once, on construction, so that prices_of only has to pick a
 * block and calculate. example_value uses the same Formula code for a single rule.
 */
#include "datanorm/prices/rules.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace zodovez::datanorm {
namespace {

double BaseValues::*base_named(std::string_view kind) {
    if (kind == listenpreis) {
        return &BaseValues::list;
    }
    if (kind == nettopreis) {
        return &BaseValues::net;
    }
    return kind == richtpreis ? &BaseValues::guide : nullptr;
}

}  // namespace

Formula Formula::dn_formel(const Rule& rule) {
    const bool adds = rule.operant == prozent || rule.operant == betrag;
    // A factor or divisor of 0 makes the rule incomplete, so that it keeps its base value instead
    // of turning the price into 0.
    const bool scales = (rule.operant == faktor || rule.operant == divisor) && rule.wert != 0;
    Formula formula;
    formula.base_ = base_named(rule.kind);
    if (!rule.rechenart.empty() && (adds || scales)) {
        // The first character tells the four ways apart: "+ <Addition>" gives '+'. The division
        // sign is not ASCII, so `value` leaves it to its default case.
        formula.operation_ = rule.rechenart.front();
        formula.percent_ = rule.operant == prozent;
        formula.wert_ = rule.wert;
    }
    return formula;
}

double Formula::value(const BaseValues& values) const {
    if (base_ == nullptr) {
        return 0;
    }
    const double base = values.*base_;
    // Example: a base of 200 and 5 percent make an operand of 10, so '-' gives 190.
    const double operand = percent_ ? base * wert_ / 100 : wert_;
    switch (operation_) {
        case '\0':
            return base;
        case '+':
            return base + operand;
        case '-':
            return base - operand;
        case 'x':
            return base * operand;
        default:
            return operand != 0 ? base / operand : base;
    }
}

PriceRules::PriceRules(const RuleBlocks& blocks, DiscountGroups discounts)
    : discounts_(std::move(discounts)) {
    for (const Block block : {list_block, net_block, guide_block}) {
        std::ranges::transform(blocks[block].rules, formulas_[block].begin(), Formula::dn_formel);
    }
}

Prices PriceRules::prices_of(double price, std::string_view flag,
                             std::string_view discount_group) const {
    // Each base starts as the article's price, so that a rule still has a value to begin with when
    // the article brings no price of the rule's kind.
    BaseValues values{price, price, price};
    Block block = guide_block;
    if (flag == "1") {
        block = list_block;
        values.net = discounts_.dn_rabatt(price, discount_group);
    } else if (flag == "2") {
        block = net_block;
        values.list = discounts_.dn_rabatt(price, discount_group);
    }
    Prices prices{};
    std::ranges::transform(formulas_[block], prices.begin(),
                           [&](const Formula& formula) { return formula.value(values); });
    return prices;
}

double example_value(const RuleBlocks& blocks, Block block, std::size_t row) {
    const RuleBlock& page = blocks[block];
    const double other = block == guide_block ? page.example1 : page.example2;
    return Formula::dn_formel(page.rules[row]).value({page.example1, other, other});
}

std::vector<std::string_view> operants_for(std::string_view rechenart) {
    if (contains(rechenart, "+") || contains(rechenart, "-")) {
        return {prozent, betrag};
    }
    // A text with none of the three signs, even an empty one, gets the factor.
    return {contains(rechenart, "÷"_1252) ? divisor : faktor};
}

}  // namespace zodovez::datanorm
