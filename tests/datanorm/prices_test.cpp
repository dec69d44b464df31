/*
 * Checks the price arithmetic against fixed tables of expected values. Discount groups reach the
 * rules by way of an import site that reads R lines into its table, and PriceRules takes them from
 * there together with the rule blocks. The last two tests need no site, as they call the
 * formatting and rounding functions directly.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "datanorm/prices/amounts.h"
#include "support/import_site.h"

namespace zodovez::datanorm {
namespace {

// Of the two P30 lines the first counts: 100 less 30 % is 70, and 3 % more is 72.1. Kind 2
// multiplies (0750 is 0.75), kind 3 adds (0500 is 5.00). Codes match whole and by case, so "12"
// and "p30" find nothing, and the line with an empty code gives an empty group no discount.
TEST(PriceRules, DefaultsMakeEightPricesByFlagAndDiscountGroup) {
    test::ImportSite site;
    ASSERT_TRUE(site.import->read_discount_groups(
        site.file_of({"R;P30;1;3000;;", "R;P30;1;5000;;", "R;P10;1;1000;;", "R;MUL;2;0750;;",
                      "R;ADD;3;0500;;", "R;123;1;5000;;", "R;;1;5000;;"})));
    const PriceRules rules(neu_setup().blocks, DiscountGroups(site.import->datar()));
    const struct {
        double price;
        std::string_view flag, group;
        Prices expected;
    } cases[] = {
        {100, "1", "P30 ", {100, 70, 72.1, 100, 95, 90, 85, 80}},
        {100, "1", "MUL", {100, 75, 77.25, 100, 95, 90, 85, 80}},
        {100, "1", "ADD", {100, 105, 108.15, 100, 95, 90, 85, 80}},
        {100, "1", "12", {100, 100, 103, 100, 95, 90, 85, 80}},
        {100, "1", "p30", {100, 100, 103, 100, 95, 90, 85, 80}},
        {80, "2", "", {80, 80, 80, 80, 80, 80, 80, 80}},
        {80, "2", "P10", {72, 80, 80, 72, 72, 72, 72, 72}},
        {100, "3", "P30", {120, 100, 103, 100, 120, 115, 110, 105}},
        {100, " ", "", {120, 100, 103, 100, 120, 115, 110, 105}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(rules.prices_of(c.price, c.flag, c.group),
                    testing::Pointwise(testing::DoubleNear(1e-9), c.expected))
            << c.flag << " " << c.group;
    }
}

TEST(PriceRules, ARuleAndItsExampleGiveTheSameValue) {
    const struct {
        std::string_view kind, rechenart;
        double wert;
        std::string_view operant;
        double expected;
    } cases[] = {
        {"", addition, 5, betrag, 0},
        {nettopreis, "", 5, betrag, 80},
        {nettopreis, addition, 5, "", 80},
        {nettopreis, addition, 3, prozent, 82.4},
        {listenpreis, subtraktion, 5, betrag, 95},
        {nettopreis, multiplikation, 1.5, faktor, 120},
        {nettopreis, multiplikation, 0, faktor, 80},
        {nettopreis, multiplikation, 0, betrag, 0},
        {nettopreis, multiplikation, 10, prozent, 640},
        {nettopreis, addition, 2, faktor, 82},
        {nettopreis, division, 2, divisor, 40},
        {nettopreis, division, 0, divisor, 80},
        {nettopreis, division, 0, prozent, 80},
    };
    test::ImportSite site;
    // The group takes 20 % off, so a list price of 100 has the net price 80, the same pair as
    // example1 and example2 below. Only then can both calculations be held against one expected
    // value.
    ASSERT_TRUE(site.import->read_discount_groups(site.file_of({"R;R;1;2000;;"})));
    for (const auto& c : cases) {
        RuleBlocks blocks;
        blocks[list_block] = {.example1 = 100, .example2 = 80};
        blocks[list_block].rules[4] = {std::string(c.kind), std::string(c.rechenart), c.wert,
                                       std::string(c.operant)};
        const PriceRules rules(blocks, DiscountGroups(site.import->datar()));
        SCOPED_TRACE(concat(c.kind, c.rechenart, c.operant));
        EXPECT_DOUBLE_EQ(rules.prices_of(100, "1", "R")[4], c.expected);
        EXPECT_DOUBLE_EQ(example_value(blocks, list_block, 4), c.expected);
    }
}

// Blanks shrink by about two for each further character, not by one, so the results differ in
// length: "0,00" becomes 18 characters, "12345,00" only 14. From eleven characters on nothing is
// put in front and nothing is cut.
TEST(Amounts, TextsAreIndentedByTheirLength) {
    const struct {
        double number;
        std::string_view text;
        std::size_t amount_blanks, stock_blanks;
    } cases[] = {{0, "0,00", 14, 14},           {12.5, "12,50", 12, 11},
                 {-12.5, "-12,50", 10, 9},      {1234, "1234,00", 8, 7},
                 {12345, "12345,00", 6, 5},     {123456, "123456,00", 3, 2},
                 {1234567, "1234567,00", 1, 0}, {12345678, "12345678,00", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(konbetrag(c.number), concat(std::string(c.amount_blanks, ' '), c.text));
        EXPECT_EQ(konbestand(c.number), concat(std::string(c.stock_blanks, ' '), c.text));
    }
}

// The cut goes towards zero, hence -1.239 gives -1.23. As a double, 1.15 times 100 lies just below
// 115, and a plain cut would give 1.14.
TEST(Amounts, Round2CutsButNotForBinaryNoise) {
    const std::pair<double, double> cases[] = {
        {1.239, 1.23}, {-1.239, -1.23}, {1.15, 1.15}, {4.35, 4.35}, {1.239996, 1.24}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(round2(given), expected);
    }
}

}  // namespace
}  // namespace zodovez::datanorm
