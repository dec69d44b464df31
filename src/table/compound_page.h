#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "table/node.h"

// A node as a CDX file holds it.

namespace zodovez::storage {

bool fits_compound_page(const Node& node);
/// The node fits, and the page holds zeros.
void pack_compound_page(const Node& node, std::span<char> page);
/// The same over the page as it was packed when the node was last marked packed, of which only
/// what changed since is written.
void repack_compound_page(const Node& node, std::span<char> page);
/// Nothing when the page is no node with such keys.
std::optional<Node> unpack_compound_page(std::string_view page, KeyShape shape);

}  // namespace zodovez::storage
