#pragma once

#include <cstddef>
#include <string>

#include "table/node.h"
#include "table/table.h"

namespace zodovez::storage {

/// All that an index file says about one of its trees.
struct TagDefinition {
    Tag tag;
    Page header = 0;
    /// 0 for a new tag, whose length follows from its key expression.
    std::size_t key_length = 0;
    /// Empty for the order of the bytes.
    std::string collation{};
    /// No two records may have the same key.
    bool candidate = false;
    /// Each key begins with a byte that tells NULL from a value.
    bool marks_nulls = false;
    /// The pages are no tree.
    bool bitmap = false;
};

}  // namespace zodovez::storage
