/*
 * Translates between the pages of the index file and the nodes that the rest of the index code
 * works on, and looks after the header. A page starts with its key count, followed by entries of
 * child page, record number and key; the file counts children in pages, the nodes in bytes. The
 * key description fixes the entry size and with it the number of keys in a page, on which reading,
 * writing and the header check all depend.
 */
#include "table/stand_alone_index.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t entries_start = 4;
constexpr std::size_t key_start = 8;

namespace at {
constexpr std::size_t key_length = 12;
constexpr std::size_t most_keys = 14;
constexpr std::size_t numeric = 16;
constexpr std::size_t entry_size = 18;
constexpr std::size_t unique = 23;
constexpr std::size_t expression = 24;
}  // namespace at

// The product is formed in 64 bits so that a large page number cannot wrap round to a wrong place;
// anything beyond no_page becomes no_page.
Page page_at(std::string_view bytes, std::size_t place) {
    const std::uint64_t number = little_endian<std::uint32_t>(bytes, place);
    return static_cast<Page>(std::min<std::uint64_t>(number * page_size, no_page));
}

std::string sortable_key(std::string_view stored) {
    return sortable_number(std::bit_cast<double>(little_endian<std::uint64_t>(stored, 0)));
}

std::string stored_key(std::string_view sortable) {
    return little_endian_bytes(8, std::bit_cast<std::uint64_t>(from_sortable_number(sortable)));
}

}  // namespace

StandAloneIndex::StandAloneIndex(File file, Access access, Description description)
    : IndexFile(std::move(file), access), description_(std::move(description)) {}

bool StandAloneIndex::has_fitting_header() {
    const std::string found = read_bytes(file(), 0, page_size);
    const std::string wanted = header_bytes();
    const auto agree = [&](std::size_t place, std::size_t size) {
        return found.compare(place, size, wanted, place, size) == 0;
    };
    // The size test comes first because compare throws when the file is too short to have the
    // place. The first comparison covers bytes 12 to 19, key length to entry size; byte 23 has to
    // be zero, as header_bytes leaves it.
    return found.size() == page_size &&
           agree(at::key_length, at::entry_size + 2 - at::key_length) && agree(at::unique, 1) &&
           supply() == page_count() &&
           equal_ignoring_case(trim(until_zero(std::string_view(found).substr(at::expression))),
                               description_.key);
}

void StandAloneIndex::start_over() {
    forget();
    // The counter stays, so that others who use the file notice the change.
    file().write(at::key_length, header_bytes().substr(at::key_length));
    file().truncate(page_size);
    // Only the header page is left, and has_fitting_header wants the supply to equal the page
    // count.
    set_supply(1);
}

// An inner node may have one entry more than a page has keys, as its last child is stored without
// a key.
bool StandAloneIndex::fits(const Node& node) const {
    return node.size() <= (node.leaf ? most_keys() : most_keys() + 1);
}

Page StandAloneIndex::allocate() {
    const Page page = extend(page_size);
    set_supply(page / page_size + 1);
    return page;
}

Node StandAloneIndex::unpack(std::string_view page, KeyShape shape) const {
    const std::size_t count = little_endian<std::uint32_t>(page, 0);
    // A larger count would lead the loop past the end of the page.
    if (count > most_keys()) {
        throw damage("Eine Seite ist ungültig."_1252);
    }
    Node node(shape, page_at(page, entries_start) == 0);
    node.reserve(count + 1);
    std::size_t place = entries_start;
    for (; node.size() < count; place += entry_size()) {
        const std::string_view key = page.substr(place + key_start, shape.length);
        const RecordNumber record = node.leaf ? little_endian<RecordNumber>(page, place + 4) : 0;
        if (description_.numeric) {
            node.push_back({sortable_key(key), record}, page_at(page, place));
        } else {
            node.push_back({key, record}, page_at(page, place));
        }
    }
    if (!node.leaf) {
        // The key that pack leaves out for the last child is made up again from the fill
        // character.
        node.push_back({std::string(shape.length, shape.fill), 0}, page_at(page, place));
    }
    return node;
}

void StandAloneIndex::pack(const Node& node, std::span<char> page) const {
    const std::size_t count = node.leaf ? node.size() : node.size() - 1;
    put_little_endian(page.data(), 4, count);
    char* place = &page[entries_start];
    for (std::size_t i = 0; i < count; ++i, place += entry_size()) {
        const Entry entry = node.entry(i);
        put_little_endian(place, 4, node.leaf ? 0 : node.child(i) / page_size);
        put_little_endian(place + 4, 4, node.leaf ? entry.record : 0);
        if (description_.numeric) {
            std::ranges::copy(stored_key(entry.key), place + key_start);
        } else {
            std::ranges::copy(entry.key, place + key_start);
        }
    }
    if (!node.leaf) {
        put_little_endian(place, 4, node.child(count) / page_size);
    }
}

std::size_t StandAloneIndex::entry_size() const {
    // Rounds up to a multiple of 4: a key of 10 bytes needs 8 + 10 = 18 and gets 20.
    return (key_start + description_.key_length + 3) / 4 * 4;
}

std::size_t StandAloneIndex::most_keys() const {
    return (page_size - entries_start - sizeof(Page)) / entry_size();
}

std::string StandAloneIndex::header_bytes() const {
    std::string bytes(at::expression, '\0');
    put_little_endian(&bytes[at::key_length], 2, description_.key_length);
    put_little_endian(&bytes[at::most_keys], 2, most_keys());
    put_little_endian(&bytes[at::numeric], 2, description_.numeric ? 1 : 0);
    put_little_endian(&bytes[at::entry_size], 2, entry_size());
    return pad_right(concat(bytes, description_.key, ' '), page_size, '\0');
}

}  // namespace zodovez::storage
