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
    // A node that was used since the last round is spared once more. That keeps what the writes
    // come back to, such as the leaves of a tag whose keys fall anywhere, where dropping all that
    // was not used since the last time had them read again and again. Two rounds drop enough in
    // any case.
    for (std::size_t step = 0; step < 2 * pages_.size() && memory_ > memory_after_room; ++step) {
        hand_ %= pages_.size();
        const Page page = pages_[hand_++];
        if (Item* item = find(page); item != nullptr && !std::exchange(item->used, false)) {
            drop(page);
        }
    }
    // The hand stays at the page that it has come to.
    const auto gone = [this](Page page) { return find(page) == nullptr; };
    const auto passed = pages_.begin() + static_cast<std::ptrdiff_t>(hand_);
    hand_ -= static_cast<std::size_t>(std::count_if(pages_.begin(), passed, gone));
    std::erase_if(pages_, gone);
}

void NodeCache::clear() {
    for (const Page page : std::exchange(pages_, {})) {
        drop(page);
    }
    hand_ = 0;
}

}  // namespace zodovez::storage
