#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "datanorm/reading/file_check.h"
#include "table/table.h"

// The work tables DATAW (product groups) and DATAR (discount groups). They are empty at the start
// of the program, and every group file adds to them.

namespace zodovez::datanorm {

struct GroupLayout {
    std::string_view name;
    Structure structure;
    std::string_view key;
};

GroupLayout dataw_layout();
GroupLayout datar_layout();

/// Appends the product groups of a checked file.
void datanorm_s(Table& dataw, const FileHeader& file);
/// Appends the discount groups of a checked file.
void datanorm_r(Table& datar, const FileHeader& file);

/// Walks a group table in the order of its codes.
Cursor in_code_order(const Table& groups);

/// The names of the main product groups. Of equal codes the first counts.
class ProductGroups {
public:
    explicit ProductGroups(const Table& dataw);

    /// The name of the group, or the code itself when it has none.
    std::string dn_artgruppe(std::string_view code) const;

private:
    std::unordered_map<std::string, std::string> names_;
};

/// The discount groups. Of equal codes the first counts.
class DiscountGroups {
public:
    explicit DiscountGroups(const Table& datar);

    /// The price after the group's discount, not rounded; unchanged for an unknown group.
    double dn_rabatt(double price, std::string_view group) const;

private:
    struct Discount {
        std::string kind;
        double value = 0;
    };
    std::unordered_map<std::string, Discount> discounts_;
};

}  // namespace zodovez::datanorm
