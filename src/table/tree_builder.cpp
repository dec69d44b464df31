/*
 * Fills one open node per level, from the leaves up, and hands each full one to the file. An
 * overflow closes the node and enters its last entry one level higher, which may open a new level
 * or overflow in turn. Entries must come in rising order, which nothing here checks.
 */
#include "table/tree_builder.h"

#include <utility>

namespace zodovez::storage {
namespace {

constexpr std::size_t pages_per_commit = 1024;

}  // namespace

TreeBuilder::TreeBuilder(Tree tree) : tree_(tree) { levels_.push_back(begin_node(true)); }

void TreeBuilder::finish() {
    // Closing a level may add one above, so the count is read anew each round.
    for (std::size_t level = 0; level + 1 < levels_.size(); ++level) {
        close(level, std::move(levels_[level]));
    }
    Level& top = levels_.back();
    top.node.root = true;
    tree_.file().put(top.page, std::move(top.node));
    tree_.file().set_root(tree_.header(), top.page);
    tree_.file().commit();
}

TreeBuilder::Level TreeBuilder::begin_node(bool leaf) {
    return {tree_.file().allocate(), Node(tree_.shape(), leaf)};
}

void TreeBuilder::add(std::size_t level, Entry entry, Page child) {
    if (level == levels_.size()) {
        levels_.push_back(begin_node(false));
    }
    Level& open = levels_[level];
    open.node.push_back(entry, child);
    if (tree_.file().fits(open.node)) {
        return;
    }
    // If 100 entries fit, the 101st starts the next node, whose page is allocated now so that the
    // closed node can link to it.
    Level next{tree_.file().allocate(), open.node.split_off(open.node.size() - 1)};
    next.node.left = open.page;
    open.node.right = next.page;
    close(level, std::exchange(open, std::move(next)));
}

void TreeBuilder::close(std::size_t level, Level done) {
    add(level + 1, done.node.entry(done.node.size() - 1), done.page);
    tree_.file().put(done.page, std::move(done.node));
    if (++unwritten_ == pages_per_commit) {
        unwritten_ = 0;
        tree_.file().commit();
        tree_.file().forget_nodes();
    }
}

}  // namespace zodovez::storage
