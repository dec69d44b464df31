/*
 * Compares pages packed from index nodes, byte for byte, with those of a second and simpler
 * packer, `plainly_packed`. One test builds nodes of many key shapes and packs each into a zeroed
 * page; the other keeps changing one node and repacks it over the page of the round before, which
 * must give the same bytes as packing from nothing. In both, a list of `Given` goes alongside the
 * node, and the plain packer sees that list alone. The tests set the root flag and left neighbour
 * of their nodes to what `plainly_packed` writes as constants, so these have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "table/compound_page.h"

// The invoicing application reads the index pages that we write, so their bytes are held against
// a packing that follows the format byte by byte.

namespace zodovez::storage {
namespace {

// `key` must have the full length of the shape before it is packed. `child` counts only in
// interior nodes, as a leaf entry has no place for it.
struct Given {
    std::string key;
    RecordNumber record;
    Page child;
};

// Lowest byte first, and whatever of `value` lies above `size` bytes is dropped: 0x1234 in two
// bytes is stored as 34 12.
void put(std::string& page, std::size_t at, std::size_t size, std::uint64_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        page[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// Highest byte first, as interior nodes have their record numbers and children: 0x200 becomes 00
// 00 02 00.
void put_reversed(std::string& page, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        page[at + 3 - i] = static_cast<char>(value >> (8 * i));
    }
}

std::string plainly_packed(const std::vector<Given>& entries, KeyShape shape, bool leaf) {
    std::string page(page_size, '\0');
    put(page, 0, 2, leaf ? 3 : 1);
    put(page, 2, 2, entries.size());
    put(page, 4, 4, 0x200);
    put(page, 8, 4, no_page);
    if (!leaf) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Interior entries have a fixed size and keep their keys whole. With keys of 10 bytes
            // they start at 12, 30 and 48.
            const std::size_t at = 12 + i * (shape.length + 8);
            entries[i].key.copy(&page[at], shape.length);
            put_reversed(page, at + shape.length, entries[i].record);
            put_reversed(page, at + shape.length + 4, entries[i].child);
        }
        return page;
    }
    RecordNumber largest = 0;
    for (const Given& entry : entries) {
        largest = std::max(largest, entry.record);
    }
    // Two counts from 0 up to the key length share an entry with the record number, so each needs
    // the bits of that length: 4 for keys of 10, 8 for keys of 240. An entry takes whole bytes, at
    // least 3, and the bits left over go to the record. Keys of 10 with 5000 as the largest record
    // need 13 + 2 * 4 = 21 bits, hence 3 bytes and 16 bits for the record.
    const std::size_t count_bits = std::bit_width(shape.length);
    const std::size_t bytes =
        std::max<std::size_t>(3, (std::bit_width(largest) + 2 * count_bits + 7) / 8);
    const std::size_t record_bits = 8 * bytes - 2 * count_bits;
    // Key bytes are laid from the end of the page towards its front, while the entries grow from
    // byte 24 on.
    std::size_t keys = page_size;
    std::size_t previous_trail = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& key = entries[i].key;
        // For a key of fill alone `find_last_not_of` gives npos, and npos + 1 is 0, so the trail
        // is the whole key.
        const std::size_t trail = key.size() - (key.find_last_not_of(shape.fill) + 1);
        std::size_t shared = 0;
        // The shared part must not reach into the trailing fill of either key, as that fill is not
        // stored. After "K1", the key "K10" shares 2 bytes and stores only the "0".
        while (i > 0 && shared < key.size() - std::max(trail, previous_trail) &&
               key[shared] == entries[i - 1].key[shared]) {
            ++shared;
        }
        previous_trail = trail;
        // The record takes the low bits, then come the shared count and the trail. Record 1 with 4
        // shared and 6 trailing bytes of a 10-byte key becomes 1 | (4 | 6 << 4) << 16.
        put(page, 24 + i * bytes, bytes,
            entries[i].record | (shared | trail << count_bits) << record_bits);
        keys -= key.size() - shared - trail;
        // With nothing to store yet, `keys` still equals the size of the page, a position that
        // std::string allows to be referenced.
        key.copy(&page[keys], key.size() - shared - trail, shared);
    }
    // The free bytes between the last entry and the lowest key byte.
    put(page, 12, 2, keys - 24 - entries.size() * bytes);
    // A record part of more than 32 bits has its mask cut to four bytes: keys of 1 byte and a
    // record of 31 bits give entries of 5 bytes with 38 bits for the record. Hence the shift in 64
    // bits.
    put(page, 14, 4, (std::uint64_t{1} << record_bits) - 1);
    put(page, 18, 1, (1U << count_bits) - 1);
    put(page, 19, 1, (1U << count_bits) - 1);
    put(page, 20, 1, record_bits);
    put(page, 21, 1, count_bits);
    put(page, 22, 1, count_bits);
    put(page, 23, 1, bytes);
    return page;
}

/// Entries in the order of a tree, as many of those that `make` gives as fit the page.
std::vector<Given> filled(KeyShape shape, bool leaf, std::size_t most,
                          const std::function<Given(std::size_t)>& make) {
    std::vector<Given> made;
    for (std::size_t i = 0; i < most; ++i) {
        made.push_back(make(i));
        // Cuts or fills the key to its exact length before sorting, so short shapes turn many keys
        // into equal ones.
        made.back().key.resize(shape.length, shape.fill);
    }
    // Records with equal keys may come in any order. That does no harm, as both packers are given
    // the same list.
    std::ranges::sort(made, {}, [](const Given& entry) { return entry.key; });
    std::vector<Given> entries;
    Node node(shape, leaf);
    for (Given& entry : made) {
        node.push_back({entry.key, entry.record}, entry.child);
        // The node has taken one entry too many by then and is thrown away; the result is the
        // longest beginning of the sorted list that fits.
        if (!fits_compound_page(node)) {
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string packed(const std::vector<Given>& entries, KeyShape shape, bool leaf) {
    Node node(shape, leaf);
    node.root = true;
    node.left = 0x200;
    for (const Given& entry : entries) {
        node.push_back({entry.key, entry.record}, entry.child);
    }
    std::string page(page_size, '\0');
    pack_compound_page(node, page);
    return page;
}

TEST(CompoundPage, PacksEveryShapeOfKeyAsTheFormatHasIt) {
    std::mt19937 random(7);
    const auto letters = [&](std::size_t size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += static_cast<char>('A' + random() % 3);
        }
        return text;
    };
    const struct {
        const char* name;
        std::function<Given(std::size_t)> make;
    } kinds[] = {
        {"rising numbers",
         [](std::size_t i) {
             return Given{std::to_string(1000 + i), 1, 0};
         }},
        {"random letters of any length",
         [&](std::size_t i) {
             return Given{letters(random() % 40), static_cast<RecordNumber>(i + 1), 3 * 512};
         }},
        {"one key for all",
         [](std::size_t i) {
             // From the second entry on, the shared bytes and the trail make up the whole key, so
             // no key byte is stored.
             return Given{"SAME", static_cast<RecordNumber>(5000 + 7 * i), 512};
         }},
        {"only fill",
         [](std::size_t i) {
             return Given{"", static_cast<RecordNumber>(i + 1), 1024};
         }},
        {"large records",
         [](std::size_t i) {
             // A record of 31 bits with keys of 240 needs 31 + 16 bits, so entries of 6 bytes.
             return Given{"K" + std::to_string(i), 0x7FFFFFF0, 0};
         }},
        {"records of 24 bits",
         [](std::size_t i) {
             // The counts find no room beside 24 bits in 3 bytes, so a leaf entry takes at least
             // 4.
             return Given{"X", static_cast<RecordNumber>(0xFFFFFF - i), 0};
         }},
        {"bytes of all values",
         [&](std::size_t /*i*/) {
             return Given{std::string(1, static_cast<char>(random())), 1, 0};
         }},
    };
    // Lengths on both sides of a power of two change the bits of a count: 3 for 7, 4 for 8, 5 for
    // 16. Even lengths are filled with blanks, odd ones with zero bytes.
    for (const std::size_t length : {1, 7, 8, 9, 10, 16, 17, 23, 40, 100, 240}) {
        for (const auto& kind : kinds) {
            for (const bool leaf : {true, false}) {
                for (const std::size_t most : {0, 1, 2, 5, 1000}) {
                    const KeyShape shape{length, length % 2 == 0 ? ' ' : '\0'};
                    const std::vector<Given> entries = filled(shape, leaf, most, kind.make);
                    ASSERT_EQ(packed(entries, shape, leaf), plainly_packed(entries, shape, leaf))
                        << kind.name << ", keys of " << length << ", " << entries.size()
                        << (leaf ? " in a leaf" : " in an interior node");
                }
            }
        }
    }
}

TEST(CompoundPage, RepacksANodeThatWasChangedAsItPacksItAnew) {
    const KeyShape shape{12, ' '};
    for (const bool leaf : {true, false}) {
        std::mt19937 random(3);
        Node node(shape, leaf);
        node.root = true;
        node.left = 0x200;
        std::vector<Given> entries;
        // Kept through all rounds, since repacking works on the page that the last packing left.
        std::string page(page_size, '\0');
        for (int round = 0; round < 3000; ++round) {
            // One change or a few between two packings, as a commit packs what a write changed.
            for (int change = 0; change < 1 + round % 3; ++change) {
                // `at` may lie behind the last entry, as a place to insert; `within` is an
                // existing entry unless there are none.
                const std::size_t at = entries.empty() ? 0 : random() % (entries.size() + 1);
                const std::size_t within = entries.empty() ? 0 : at % entries.size();
                // Now and then a record number that needs more bits, or a split.
                const RecordNumber record = 1 + random() % (round % 97 == 0 ? 0x7FFFFFFF : 100'000);
                // The new key is a neighbour's, cut to 1 to 6 bytes with the last one changed, so
                // that it often shares a beginning with the keys around it.
                std::string key = entries.empty() ? "M" : entries[within].key;
                key.resize(1 + random() % 6, 'M');
                key.back() = static_cast<char>('A' + random() % 26);
                key.resize(shape.length, ' ');
                const Given entry{key, record, static_cast<Page>(512 * (1 + random() % 1000))};
                // Two choices in eight erase, one replaces, one splits and the rest insert. A
                // choice that the node is too small for inserts as well, so an empty node always
                // grows.
                if (const unsigned choice = random() % 8; choice < 2 && !entries.empty()) {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(within));
                    node.erase(within);
                } else if (choice == 2 && !entries.empty()) {
                    entries[within] = {key, record, entries[within].child};
                    node.replace(within, {entries[within].key, record});
                } else if (choice == 3 && entries.size() > 4) {
                    entries.resize(at / 2);
                    node.split_off(at / 2);
                } else {
                    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
                    node.insert(at, {entries[at].key, record}, entry.child);
                }
            }
            // Fewer bytes shared with a new neighbour may not fit either.
            while (!fits_compound_page(node)) {
                // Node and list lose the same entry. One wide record can cost several: with keys
                // of 12, going from 17 to 31 bits makes each leaf entry 5 bytes instead of 4.
                entries.pop_back();
                node.erase(node.size() - 1);
            }
            // The order of the keys does not matter to the packing, only their neighbours do.
            repack_compound_page(node, page);
            // Must follow the packing, as it tells the node that its present state is on the page.
            node.mark_packed();
            ASSERT_EQ(page, plainly_packed(entries, shape, leaf))
                << "round " << round << (leaf ? " of a leaf" : " of an interior node");
        }
    }
}

}  // namespace
}  // namespace zodovez::storage
