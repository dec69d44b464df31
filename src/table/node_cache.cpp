#include "table/node_cache.h"

#include <algorithm>
#include <utility>

namespace zodovez::storage {
namespace {

constexpr std::size_t memory_limit = std::size_t{24} << 20;

}  // namespace

NodeCache::Item& NodeCache::put(Page page, Node node, Change change) {
    items_.resize(std::max(items_.size(), page / page_size + 1));
    auto& item = items_[page / page_size];
    item = std::make_unique<Item>(Item{std::move(node), change});
    pages_.push_back(page);
    weigh(*item);
    return *item;
}

void NodeCache::weigh(Item& item) {
    memory_ = memory_ - item.memory + item.node.memory();
    item.memory = item.node.memory();
}

bool NodeCache::full() const { return memory_ > memory_limit; }

void NodeCache::drop(Page page) {
    if (const Item* item = find(page)) {
        memory_ -= item->memory;
        items_[page / page_size].reset();
    }
}

void NodeCache::make_room() {
    for (const Page page : pages_) {
        if (const Item* item = find(page); item != nullptr && item->node.leaf) {
            drop(page);
        }
    }
    std::erase_if(pages_, [this](Page page) { return find(page) == nullptr; });
    if (memory_ > memory_limit / 2) {
        clear();
    }
}

void NodeCache::clear() {
    for (const Page page : std::exchange(pages_, {})) {
        drop(page);
    }
}

}  // namespace zodovez::storage
