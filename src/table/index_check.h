#pragma once

#include <functional>
#include <string>
#include <vector>

#include "table/order.h"

namespace zodovez::storage {

/// Checks the trees of one index file, whose lock the caller holds. Each finding is the first thing
/// that is wrong with a tree, as a message that names the file.
class IndexCheck {
public:
    /// Which tags the findings name that could not be held against their records.
    enum class Unchecked { passed_over, reported };

    explicit IndexCheck(IndexFile& file, Unchecked unchecked = Unchecked::passed_over);

    void check_tree(const Tree& tree);
    /// Checks the tree and holds it against the records, as far as we can read and compute it.
    /// With `Unchecked::passed_over`, a record whose key we cannot compute throws.
    void check_order(const Order& order, const DataFile& data);
    /// Call this last: no free page may be in a tree.
    void check_free_pages();

    const std::vector<std::string>& findings() const { return findings_; }

private:
    void note_damage(const std::function<void()>& check);
    void claim(Page page);
    void walk(const Tree& tree, bool unique, const std::function<void(Entry)>& visit);
    /// Why a record's key could not be computed; empty when all could.
    std::string compare(const Order& order, const DataFile& data);
    void note_unchecked(const Order& order, std::string_view reason);

    IndexFile* file_;
    Unchecked unchecked_;
    std::vector<bool> claimed_;
    std::vector<std::string> findings_;
};

}  // namespace zodovez::storage
