/*
 * Creates, assigns and grows a `Text`, whose `size_` alone tells whether its bytes lie inside it
 * or in memory of its own.
 */
#include "base/value_text.h"

#include <algorithm>
#include <utility>

namespace zodovez {

Text::Text(std::size_t count, char filling) : size_(count) {
    std::memset(size_ <= room ? inside_ : take(size_), filling, size_);
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        // The copy comes first: if memory runs out, this text is still unchanged, and the move
        // cannot throw.
        Text copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Text& Text::append(std::string_view more) {
    const std::size_t size = size_ + more.size();
    if (size <= room) {
        std::memcpy(inside_ + size_, more.data(), more.size());
    } else if (size_ > room && size <= outside_.capacity) {
        std::memcpy(outside_.bytes + size_, more.data(), more.size());
    } else {
        // Doubling keeps repeated appends cheap: 50 bytes plus 10 take a capacity of 100.
        const std::size_t capacity = std::max(size, 2 * size_);
        char* bytes = new char[capacity];
        // The text may be appended to itself, so its old bytes go only once they are copied.
        std::memcpy(bytes, data(), size_);
        std::memcpy(bytes + size_, more.data(), more.size());
        release();
        outside_ = {bytes, capacity};
    }
    // Set last, because `data()` and `release()` above still need the old size.
    size_ = size;
    return *this;
}

char* Text::take(std::size_t capacity) {
    outside_ = {new char[capacity], capacity};
    return outside_.bytes;
}

}  // namespace zodovez
