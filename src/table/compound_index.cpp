/*
 * Keeps several key trees in one file, with a directory tree at offset 0 whose entries pair a
 * tag's name with the offset of its header. A new tag is built and flushed before the directory
 * names it, and whole files are written aside and then put in place, so an interruption leaves the
 * earlier state readable. Pages given back form a chain through their first four bytes, from which
 * later allocations are served. What is read from the file is checked, and a contradiction is
 * thrown as damage.
 */
#include "table/compound_index.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/bytes.h"
#include "table/compound_page.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t header_size = 1024;
// Names in the directory are keys of ten bytes filled up with blanks; lookups and inserts must pad
// them alike.
constexpr KeyShape name_shape{10, ' '};

namespace at {
constexpr std::size_t key_length = 12;
constexpr std::size_t options = 14;
constexpr std::size_t kind = 15;
constexpr std::size_t collation = 494;
constexpr std::size_t descending = 502;
constexpr std::size_t filter_start = 504;
constexpr std::size_t filter_size = 506;
constexpr std::size_t key_size = 510;
constexpr std::size_t texts = 512;
}  // namespace at

namespace option {
constexpr unsigned unique = 0x01;
constexpr unsigned marks_nulls = 0x02;
constexpr unsigned candidate = 0x04;
constexpr unsigned filtered = 0x08;
constexpr unsigned compact = 0x20;
constexpr unsigned compound = 0x40;
constexpr unsigned directory = 0x80;
}  // namespace option

namespace kind {
constexpr unsigned plain = 1;
constexpr unsigned collated = 2;
constexpr unsigned bitmap = 5;
}  // namespace kind

// Offset 0 holds the directory's header and can never be a free page, so it serves as an end as
// well as `no_page`.
bool ends_chain(Page page) { return page == 0 || page == no_page; }

// A definition without a name stands for the directory. The first four bytes, the place of the
// root's offset, stay zero here and are filled in afterwards.
std::string header_bytes(const TagDefinition& definition) {
    const Tag& tag = definition.tag;
    const unsigned options =
        option::compact | option::compound | (tag.name.empty() ? option::directory : 0) |
        (tag.unique ? option::unique : 0) | (tag.filter.empty() ? 0 : option::filtered) |
        (definition.marks_nulls ? option::marks_nulls : 0) |
        (definition.candidate ? option::candidate : 0);
    std::string bytes(at::texts, '\0');
    put_little_endian(&bytes[at::key_length], 2, definition.key_length);
    put_little_endian(&bytes[at::options], 1, options);
    put_little_endian(&bytes[at::kind], 1,
                      definition.collation.empty() ? kind::plain : kind::collated);
    // A shorter name leaves zeros behind it, at which read_tag stops.
    definition.collation.copy(&bytes[at::collation], 8);
    put_little_endian(&bytes[at::descending], 2, tag.descending ? 1 : 0);
    // The sizes count the closing zero byte. A key `NAME` without a filter gives a key size of 5,
    // a filter start of 5 and a filter size of 1, for the zero alone.
    put_little_endian(&bytes[at::filter_start], 2, tag.key.size() + 1);
    put_little_endian(&bytes[at::filter_size], 2, tag.filter.size() + 1);
    put_little_endian(&bytes[at::key_size], 2, tag.key.size() + 1);
    return pad_right(concat(bytes, tag.key, '\0', tag.filter), header_size, '\0');
}

std::string empty_content() {
    std::string bytes = header_bytes({.key_length = name_shape.length});
    // The root follows directly on the header, so the header points to offset 1024.
    put_little_endian(bytes.data(), 4, header_size);
    Node root(name_shape, true);
    root.root = true;
    bytes.resize(header_size + page_size);
    pack_compound_page(root, std::span(bytes).last(page_size));
    return bytes;
}

}  // namespace

std::unique_ptr<CompoundIndex> CompoundIndex::create(const Path& path) {
    Replacement replacement(path);
    platform::write_file(replacement.path(), empty_content());
    // Flushed before it takes its place, so that `path` never shows a file whose content is not
    // yet on disk.
    platform::flush_file(replacement.path());
    replacement.take_place();
    return std::make_unique<CompoundIndex>(reclaim(path), Access::exclusive);
}

std::vector<TagDefinition> CompoundIndex::read_tags() {
    const std::string header = read_exactly(0, page_size);
    if (little_endian<std::uint16_t>(header, at::key_length) != name_shape.length ||
        (byte_at(header, at::options) & option::compound) == 0) {
        throw damage("Der Dateikopf ist ungültig."_1252);
    }
    std::vector<TagDefinition> tags;
    directory().scan({}, Direction::forward, [&](Entry entry) {
        // A tag's header alone takes two pages, so a file of 10 pages can hold at most 5 tags, and
        // a sixth entry throws. This also ends a scan that damaged links would send round in a
        // circle.
        if (tags.size() >= page_count() / 2) {
            throw damage("Er nennt mehr Schlüssel, als er enthält."_1252);
        }
        tags.push_back(read_tag(trim(until_zero(entry.key)), entry.record));
        return true;
    });
    // The directory yields the tags by name. Headers are appended at the end of the file by
    // add_tag, so sorting by offset restores the order of creation.
    std::ranges::sort(tags, {}, &TagDefinition::header);
    return tags;
}

Tree CompoundIndex::directory() { return {*this, 0, name_shape}; }

TagDefinition CompoundIndex::read_tag(std::string_view name, Page header) {
    const std::string bytes = read_exactly(header, header_size);
    const unsigned options = byte_at(bytes, at::options);
    const std::size_t key_length = little_endian<std::uint16_t>(bytes, at::key_length);
    // Offset 0 would be the directory itself. The key length is bounded here because the tree's
    // pages are later unpacked with it.
    if (header == 0 || header % page_size != 0 || (options & option::compact) == 0 ||
        key_length == 0 || key_length > longest_key) {
        throw damage(fmt::format("Der Kopf des Schlüssels '{}' ist ungültig."_1252, name));
    }
    const std::string_view texts = std::string_view(bytes).substr(at::texts);
    const std::string_view key = until_zero(texts);
    // The filter is the second text, after the zero that closes the key. It is read only when the
    // flag is set, as the bytes there mean nothing otherwise.
    const std::string_view filter = (options & option::filtered) == 0
                                        ? std::string_view()
                                        : until_zero(after(texts, std::string_view("\0", 1)));
    const std::string collation = upper(trim(until_zero(bytes.substr(at::collation, 8))));
    // The collation MACHINE becomes an empty string, so plain byte order has one form whether the
    // header names it or leaves it blank.
    return {.tag = {.name = upper(name),
                    .key = std::string(trim(key)),
                    .filter = std::string(trim(filter)),
                    .descending = little_endian<std::uint16_t>(bytes, at::descending) != 0,
                    .unique = (options & option::unique) != 0},
            .header = header,
            .key_length = key_length,
            .collation = collation == "MACHINE" ? "" : collation,
            .candidate = (options & option::candidate) != 0,
            .marks_nulls = (options & option::marks_nulls) != 0,
            .bitmap = byte_at(bytes, at::kind) == kind::bitmap};
}

Page CompoundIndex::add_tag(const TagDefinition& definition,
                            const std::function<void(Page)>& fill) {
    // Taken from the end of the file and not from the free pages, since a header needs two
    // adjoining pages and allocate hands out single ones.
    const Page header = extend(header_size);
    file().write(header, header_bytes(definition));
    fill(header);
    // The directory must not name a tag whose pages a power cut could take.
    commit();
    flush();

    const std::string name = pad_right(definition.tag.name, name_shape.length);
    Tree names = directory();
    // read_tags gives a list of its own, so erasing from the directory does not disturb the loop.
    // Erasing takes the old header's offset as well as the name. The old tag's pages are not
    // recycled here.
    for (const TagDefinition& old : read_tags()) {
        if (old.tag.name == definition.tag.name) {
            names.erase({name, old.header});
        }
    }
    names.insert({name, header});
    commit();
    return header;
}

void CompoundIndex::rewrite(const std::function<void(CompoundIndex&)>& fill) {
    Replacement replacement(path());
    {
        // The block closes the new file before the exchange. `fill` works on the new index, while
        // this one stays unchanged until replace_by; if `fill` throws, the exchange is not
        // reached.
        File fresh = File::open(replacement.path(), Access::exclusive, platform::Creation::anew);
        fresh.write(0, empty_content());
        CompoundIndex index(std::move(fresh), Access::exclusive);
        fill(index);
        index.flush();
    }
    replace_by(replacement);
}

bool CompoundIndex::fits(const Node& node) const { return fits_compound_page(node); }

std::vector<Page> CompoundIndex::free_pages() {
    std::vector<Page> pages;
    for (Page page = supply(); !ends_chain(page); page = next_free(page)) {
        // A chain without a circle cannot have more links than the file has pages.
        if (pages.size() > page_count()) {
            throw damage("Seine freien Seiten verweisen im Kreis aufeinander.");
        }
        pages.push_back(page);
    }
    return pages;
}

Page CompoundIndex::allocate() {
    const Page page = supply();
    if (ends_chain(page)) {
        return extend(page_size);
    }
    // next_free checks the page before it is handed out, and if it throws, the chain's start is
    // unchanged.
    set_supply(next_free(page));
    return page;
}

Node CompoundIndex::unpack(std::string_view page, KeyShape shape) const {
    auto node = unpack_compound_page(page, shape);
    if (!node) {
        throw damage("Eine Seite ist ungültig."_1252);
    }
    return std::move(*node);
}

void CompoundIndex::pack(const Node& node, std::span<char> page) const {
    pack_compound_page(node, page);
}

void CompoundIndex::repack(const Node& node, std::span<char> page) const {
    repack_compound_page(node, page);
}

void CompoundIndex::recycle(Page page) {
    // Either end mark is stored as 0. With the chain starting at 2048, recycling page 3072 writes
    // 2048 into its first four bytes and makes 3072 the new start. The zeros over the rest remove
    // the old node.
    const Page next = ends_chain(supply()) ? 0 : supply();
    file().write(page, pad_right(little_endian_bytes(4, next), page_size, '\0'));
    set_supply(page);
}

Page CompoundIndex::next_free(Page page) {
    const auto is_page = [](Page candidate) {
        // Free pages lie on page boundaries beyond the directory's header. A page that was given
        // to a node although it is still in the chain is thus noticed by its first four bytes.
        return candidate >= header_size && candidate % page_size == 0;
    };
    // A node that is in use begins with its flags, which make no page's offset.
    const auto next = little_endian<Page>(read_exactly(page, 4), 0);
    if (!is_page(page) || !(ends_chain(next) || is_page(next))) {
        throw damage("Die Kette der freien Seiten ist ungültig."_1252);
    }
    return next;
}

}  // namespace zodovez::storage
