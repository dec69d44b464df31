#include "table/node_cache.h"

#include <algorithm>
#include <utility>

namespace zodovez::storage {
namespace {

constexpr std::size_t memory_limit = std::size_t{24} << 20;
constexpr std::size_t memory_after_room = memory_limit / 8 * 7;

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
    const std::size_t now = item.node.memory() + item.image.capacity();
    memory_ = memory_ - item.memory + now;
    item.memory = now;
}

bool NodeCache::full() const { return memory_ > memory_limit; }

void NodeCache::drop(Page page) {
    if (const Item* item = find(page)) {
        memory_ -= item->memory;
        items_[page / page_size].reset();
    }
}

void NodeCache::make_room() {
    const auto drop_while = [this](std::size_t most_memory, auto is_spare) {
        for (auto page = pages_.begin(); page != pages_.end() && memory_ > most_memory; ++page) {
            if (Item* item = find(*page); item != nullptr && is_spare(*item)) {
                drop(*page);
            }
        }
    };
    drop_while(0, [](Item& item) { return !std::exchange(item.used, false); });
    drop_while(memory_after_room, [](const Item& item) { return item.node.leaf; });
    drop_while(memory_after_room, [](const Item& /*any*/) { return true; });
    std::erase_if(pages_, [this](Page page) { return find(page) == nullptr; });
}

void NodeCache::clear() {
    for (const Page page : std::exchange(pages_, {})) {
        drop(page);
    }
}

}  // namespace zodovez::storage
