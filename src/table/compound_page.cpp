#include "table/compound_page.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr unsigned root_flag = 0x01;
constexpr unsigned leaf_flag = 0x02;
constexpr std::size_t interior_start = 12;
constexpr std::size_t leaf_start = 24;
constexpr std::size_t widest_leaf_entry = 6;

/// How a leaf divides the integer that stands for each entry.
struct Bits {
    std::size_t record;
    std::size_t shared;
    std::size_t trail;
    std::size_t bytes;
};

std::uint64_t mask(std::size_t bits) { return (std::uint64_t{1} << bits) - 1; }

Bits bits_for(const Node& leaf) {
    const std::size_t count = std::bit_width(leaf.shape().length);
    const std::size_t needed = std::bit_width(leaf.largest_record()) + 2 * count;
    const std::size_t bytes = std::max<std::size_t>(3, (needed + 7) / 8);
    return {8 * bytes - 2 * count, count, count, bytes};
}

std::size_t used_bytes(const Node& node) {
    if (node.leaf) {
        return leaf_start + node.size() * bits_for(node).bytes + node.packed_key_bytes();
    }
    return interior_start + node.size() * (node.shape().length + 8);
}

/// The packing loops read the node through these, since every byte that they write might
/// otherwise have changed it for the compiler.
struct Packed {
    explicit Packed(const Node& node)
        : count(node.size()),
          length(node.shape().length),
          slots(count > 0 ? &node.slot(0) : nullptr),
          keys(count > 0 ? node.entry(0).key.data() : nullptr),
          keys_end(keys + count * length) {}

    std::size_t count;
    std::size_t length;
    const Node::Slot* slots;
    const char* keys;
    const char* keys_end;
};

/// Copies `size` bytes in blocks of eight, where both sides have room for the last whole block:
/// the bytes beyond are overwritten by the caller later. Keys are short, and a call to `memcpy`
/// would cost more than most of them.
void copy_in_blocks(char* target, const char* target_end, const char* source,
                    const char* source_end, std::size_t size) {
    const std::size_t blocks = (size + 7) / 8 * 8;
    if (target + blocks > target_end || source + blocks > source_end) {
        std::memcpy(target, source, size);
        return;
    }
    for (std::size_t done = 0; done < size; done += 8) {
        std::memcpy(target + done, source + done, 8);
    }
}

/// Packs the entries from `first` on over a page that holds the others as they are, and zeros
/// between them and the end of the page.
void pack_interior(const Node& node, std::span<char> page, std::size_t first) {
    const Packed packed(node);
    char* place = page.data() + interior_start + first * (packed.length + 8);
    for (std::size_t i = first; i < packed.count; ++i, place += packed.length + 8) {
        // The blocks of a key end within its entry, in the numbers that follow.
        copy_in_blocks(place, place + packed.length + 8, packed.keys + i * packed.length,
                       packed.keys_end, packed.length);
        put_big_endian<4>(place + packed.length, packed.slots[i].record);
        put_big_endian<4>(place + packed.length + 4, node.child(i));
    }
    std::memset(place, 0, page.data() + page_size - place);
}

/// What a page that holds the node as it was last packed keeps of it: the entries before `first`
/// where they are, and `tail` entries at the back, with their keys, moved to their new places.
struct Kept {
    std::size_t first = 0;
    std::size_t tail = 0;
};

/// Moves the last `count` entries of a packed leaf, and their keys, which lie lowest, to where the
/// node has them now, and gives the bytes of those keys. A leaf that gains entries takes room from
/// its keys, and one that loses them gives it back, so one move must go before the other.
std::size_t move_tail(std::span<char> page, const Node& node, const Bits& bits, std::size_t count) {
    // The whole page: its bytes are no text that ends at a zero.
    const std::string_view image(page.data(), page.size());
    const std::size_t old_size = little_endian<std::uint16_t>(image, 2);
    const std::size_t old_free = little_endian<std::uint16_t>(image, 12);
    const std::size_t old_key_bytes = page_size - old_free - leaf_start - old_size * bits.bytes;
    const auto stored_bytes = [&](std::size_t from, std::size_t to) {
        std::size_t bytes = 0;
        for (std::size_t i = from; i < to; ++i) {
            bytes += node.shape().length - node.slot(i).shared - node.slot(i).trail;
        }
        return bytes;
    };
    // Counted over the tail or over the entries before it, whichever are fewer.
    const std::size_t before = node.size() - count;
    const std::size_t key_bytes = count <= before
                                      ? stored_bytes(before, node.size())
                                      : node.packed_key_bytes() - stored_bytes(0, before);
    char* const entries_from = page.data() + leaf_start + (old_size - count) * bits.bytes;
    char* const entries_to = page.data() + leaf_start + (node.size() - count) * bits.bytes;
    char* const keys_from = page.data() + page_size - old_key_bytes;
    char* const keys_to = page.data() + page_size - node.packed_key_bytes();
    if (keys_to >= keys_from) {
        std::memmove(keys_to, keys_from, key_bytes);
        std::memmove(entries_to, entries_from, count * bits.bytes);
    } else {
        std::memmove(entries_to, entries_from, count * bits.bytes);
        std::memmove(keys_to, keys_from, key_bytes);
    }
    return key_bytes;
}

/// Packs the entries that the page does not keep, and their keys, and zeros between the entries
/// and the keys. A page that keeps a tail still has the header of the node as it was packed.
void pack_leaf(const Node& node, std::span<char> page, Kept kept) {
    const Bits bits = bits_for(node);
    const Packed packed(node);
    const std::size_t tail_key_bytes = kept.tail > 0 ? move_tail(page, node, bits, kept.tail) : 0;
    char* const end = page.data() + page_size;
    char* const keys_start = end - node.packed_key_bytes();
    const std::size_t last = packed.count - kept.tail;
    // Each entry is stored as eight bytes, whose zeros beyond it fall on the next entry, written
    // next, or between the entries and the keys, where the page has room for them; not on the
    // tail's.
    const char* const room_end =
        kept.tail > 0 ? page.data() + leaf_start + last * bits.bytes : keys_start;
    std::size_t key_bytes = 0;
    char* place = page.data() + leaf_start + kept.first * bits.bytes;
    for (std::size_t i = kept.first; i < last; ++i, place += bits.bytes) {
        const Node::Slot slot = packed.slots[i];
        const std::uint64_t counts = slot.shared | std::uint64_t{slot.trail} << bits.shared;
        const std::uint64_t value = slot.record | counts << bits.record;
        if (place + 8 <= room_end) {
            std::memcpy(place, &value, 8);
        } else {
            put_little_endian(place, bits.bytes, value);
        }
        key_bytes += packed.length - slot.shared - slot.trail;
    }
    char* const entries_end = page.data() + leaf_start + packed.count * bits.bytes;
    std::memset(entries_end, 0, keys_start - entries_end);
    // The keys lie from the end of the page down, the first at the end, and the tail's lowest.
    // They are written from the lowest up, so that the blocks that reach beyond a key fall on the
    // next one to be written.
    char* keys = keys_start + tail_key_bytes;
    char* const keys_end = keys + key_bytes;
    for (std::size_t i = last; i-- > kept.first;) {
        const Node::Slot slot = packed.slots[i];
        const std::size_t stored = packed.length - slot.shared - slot.trail;
        copy_in_blocks(keys, keys_end, packed.keys + i * packed.length + slot.shared,
                       packed.keys_end, stored);
        keys += stored;
    }
    // The free bytes, the masks and the bits, in two words.
    const std::uint64_t sizes = (page_size - used_bytes(node)) |
                                (mask(bits.record) & 0xFFFFFFFF) << 16 |
                                (mask(bits.shared) & 0xFF) << 48 | (mask(bits.trail) & 0xFF) << 56;
    const std::uint32_t widths = (bits.record & 0xFF) | (bits.shared & 0xFF) << 8 |
                                 (bits.trail & 0xFF) << 16 | (bits.bytes & 0xFF) << 24;
    std::memcpy(&page[12], &sizes, 8);
    std::memcpy(&page[20], &widths, 4);
}

/// What a page that holds the node as it was last packed can keep.
Kept kept_of(const Node& node, std::string_view page) {
    if (((byte_at(page, 0) & leaf_flag) != 0) != node.leaf) {
        return {};
    }
    if (!node.leaf) {
        return {node.unchanged(), 0};
    }
    const Bits bits = bits_for(node);
    if (byte_at(page, 20) != bits.record || byte_at(page, 21) != bits.shared ||
        byte_at(page, 22) != bits.trail || byte_at(page, 23) != bits.bytes) {
        return {};
    }
    const std::size_t first = node.unchanged();
    return {first, std::min(node.unchanged_tail(), node.size() - first)};
}

void pack_header(const Node& node, std::span<char> page) {
    const std::uint32_t kind_and_count =
        (node.root ? root_flag : 0) | (node.leaf ? leaf_flag : 0) | (node.size() & 0xFFFF) << 16;
    const std::uint64_t links = node.left | std::uint64_t{node.right} << 32;
    std::memcpy(&page[0], &kind_and_count, 4);
    std::memcpy(&page[4], &links, 8);
}

std::optional<Node> unpack_interior(std::string_view page, std::size_t count, Node node) {
    const std::size_t length = node.shape().length;
    if (interior_start + count * (length + 8) > page_size) {
        return std::nullopt;
    }
    node.reserve(count);
    for (std::size_t place = interior_start; node.size() < count; place += length + 8) {
        node.push_back({page.substr(place, length), big_endian<RecordNumber>(page, place + length)},
                       big_endian<Page>(page, place + length + 4));
    }
    return node;
}

std::optional<Node> unpack_leaf(std::string_view page, std::size_t count, Node node) {
    const Bits bits{byte_at(page, 20), byte_at(page, 21), byte_at(page, 22), byte_at(page, 23)};
    const std::size_t entries_end = leaf_start + count * bits.bytes;
    if (count > 0 &&
        (bits.bytes == 0 || bits.bytes > widest_leaf_entry || entries_end > page_size ||
         bits.record + bits.shared + bits.trail > 8 * bits.bytes)) {
        return std::nullopt;
    }
    const KeyShape shape = node.shape();
    std::string key(shape.length, shape.fill);
    std::size_t keys = page_size;
    node.reserve(count + 1);
    for (std::size_t place = leaf_start; node.size() < count; place += bits.bytes) {
        // The eight bytes that end with the entry are sure to lie within the page.
        const auto value =
            little_endian<std::uint64_t>(page, place + bits.bytes - 8) >> (64 - 8 * bits.bytes);
        const std::size_t shared = value >> bits.record & mask(bits.shared);
        const std::size_t trail = value >> (bits.record + bits.shared) & mask(bits.trail);
        const std::size_t stored = shape.length - shared - trail;
        if (shared + trail > shape.length || stored > keys - entries_end) {
            return std::nullopt;
        }
        keys -= stored;
        std::memcpy(key.data() + shared, page.data() + keys, stored);
        std::memset(key.data() + shared + stored, shape.fill, trail);
        node.push_back({key, static_cast<RecordNumber>(value & mask(bits.record))});
    }
    return node;
}

}  // namespace

bool fits_compound_page(const Node& node) { return used_bytes(node) <= page_size; }

void pack_compound_page(const Node& node, std::span<char> page) {
    node.leaf ? pack_leaf(node, page, {}) : pack_interior(node, page, 0);
    pack_header(node, page);
}

void repack_compound_page(const Node& node, std::span<char> page) {
    const Kept kept = kept_of(node, std::string_view(page.data(), page.size()));
    // The header last, as the tail's move reads what it was.
    node.leaf ? pack_leaf(node, page, kept) : pack_interior(node, page, kept.first);
    pack_header(node, page);
}

std::optional<Node> unpack_compound_page(std::string_view page, KeyShape shape) {
    Node node(shape, (byte_at(page, 0) & leaf_flag) != 0);
    node.root = (byte_at(page, 0) & root_flag) != 0;
    node.left = little_endian<Page>(page, 4);
    node.right = little_endian<Page>(page, 8);
    const std::size_t count = little_endian<std::uint16_t>(page, 2);
    return node.leaf ? unpack_leaf(page, count, std::move(node))
                     : unpack_interior(page, count, std::move(node));
}

}  // namespace zodovez::storage
