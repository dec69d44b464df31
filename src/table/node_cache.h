#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "table/node.h"

namespace zodovez::storage {

/// The nodes of an index file that are in memory. A node stays where it is until it is dropped.
class NodeCache {
public:
    /// What must be written of a node; each kind includes those before it. A new node has a page
    /// within the file, or is appended to it.
    enum class Change { none, links, content, added, appended };
    struct Item {
        Node node;
        Change change = Change::none;
        /// Set by the users of the node, so that those which nobody asks for again go first.
        bool used = true;
        std::size_t memory = 0;
        /// The page as this program last packed it, kept while it is likely to be packed again
        /// soon; empty otherwise.
        std::string image;
    };

    /// Null when the page is not here.
    Item* find(Page page) const {
        return page / page_size < items_.size() ? items_[page / page_size].get() : nullptr;
    }
    /// Asks the processor to fetch the page's item, if it is here, and then its entries: two
    /// steps, each some time ahead of the use, as the entries are found through the item.
    void prefetch_item(Page page) const {
        if (page / page_size < items_.size()) {
            __builtin_prefetch(items_[page / page_size].get());
        }
    }
    void prefetch_entries(Page page) const {
        if (const Item* item = find(page)) {
            item->node.prefetch();
        }
    }
    /// The page is not here yet, and lies within the file or just behind it.
    Item& put(Page page, Node node, Change change);
    /// Takes note of the memory that a node has come to use.
    void weigh(Item& item);
    bool full() const;

    void drop(Page page);
    /// Drops nodes until an eighth of the room is free, those first that nobody used since the
    /// last time that this came by them.
    void make_room();
    void clear();

private:
    /// By page number.
    std::vector<std::unique_ptr<Item>> items_;
    /// The pages that were put, so that clearing costs no more than filling did.
    std::vector<Page> pages_;
    /// Where in `pages_` making room goes on.
    std::size_t hand_ = 0;
    std::size_t memory_ = 0;
};

}  // namespace zodovez::storage
