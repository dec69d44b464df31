#pragma once

#include <deque>

#include "table/tree.h"

namespace zodovez::storage {

/// Makes a tree of full pages from entries that come in order, in bounded memory. The tree's header
/// points to the new pages only when all of them are written; its old pages are left lying.
class TreeBuilder {
public:
    explicit TreeBuilder(Tree tree);

    void add(Entry entry) { add(0, entry, 0); }
    void finish();

private:
    /// The node that is being filled on one level, and the page that is kept for it.
    struct Level {
        Page page;
        Node node;
    };

    Level begin_node(bool leaf);
    void add(std::size_t level, Entry entry, Page child);
    /// Hands the node to the file and enters it in the level above.
    void close(std::size_t level, Level done);

    Tree tree_;
    std::deque<Level> levels_;
    std::size_t unwritten_ = 0;
};

}  // namespace zodovez::storage
