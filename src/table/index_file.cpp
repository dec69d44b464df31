/*
 * Holds the pages of one index file as nodes in a cache and writes changes back together. `lock`
 * compares the supply and counter in the file with those remembered and forgets all it has read
 * when they differ. Changes happen to cached nodes, whose pages are listed in `changed_`, while
 * new roots and released pages wait in lists of their own. `commit` writes all of these and raises
 * the counter last, which tells other users of the file that their copies are out of date.
 */
#include "table/index_file.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::uint64_t lock_byte = 0x7FFFFFFE;
// The left link lies here and the right one four bytes on, so `commit` can write both at once.
constexpr std::size_t links_offset = 4;
constexpr std::size_t longest_write = std::size_t{256} << 10;
/// The nodes that a commit of at most this many pages packs keep their images. Single writes
/// change the same pages again and again, such as the last leaf of a tag whose keys rise, and then
/// only what follows the first changed entry needs to be packed. A batch that changes many pages
/// keeps none, so that their images do not take the room of nodes in the cache.
constexpr std::size_t most_imaged_pages = 32;

/// Ends a look in memory that would have to read the file.
struct NotInMemory {};

}  // namespace

IndexFile::IndexFile(File file, Access access)
    : path_(file.path()),
      file_(std::move(file)),
      shared_(access != Access::exclusive),
      trace_(path_) {}

IndexFile::~IndexFile() {
    try {
        if (trace_.in_use()) {
            const auto held = lock(LockKind::exclusive);
            trace_.withdraw();
        }
    } catch (const Error&) {
        // A trace without a mark does no harm, and the next writer removes it.
    }
}

Error IndexFile::damage(std::string_view fault) const {
    return file_error(ErrorNumber::index_damaged, path_,
                      concat("Der Index ist beschädigt. "_1252, fault));
}

std::optional<ByteLock> IndexFile::lock(LockKind kind) {
    // This may drop nodes, so no reference to a node may be kept across a call of `lock`.
    trim_cache();
    if (!shared_) {
        return std::nullopt;
    }
    ByteLock held = wait_for_lock(file(), lock_byte, kind);
    // Nothing is remembered before the first lock, so that one forgets as well. `forget` clears
    // the bookkeeping too, so the new one must be stored after it.
    if (const Bookkeeping now = read_bookkeeping(); now != bookkeeping_) {
        forget();
        bookkeeping_ = now;
    }
    return held;
}

bool IndexFile::unchanged_since_locked() {
    return bookkeeping_ && read_bookkeeping() == *bookkeeping_;
}

bool IndexFile::look_in_memory(const std::function<void()>& look) {
    // The flag must go back on every way out, or later ordinary reads would throw `NotInMemory`.
    // When the result is false, `look` stopped partway and what it gathered is incomplete.
    memory_only_ = true;
    try {
        look();
    } catch (const NotInMemory&) {
        memory_only_ = false;
        return false;
    } catch (...) {
        memory_only_ = false;
        throw;
    }
    memory_only_ = false;
    return true;
}

std::size_t IndexFile::page_count() {
    if (!end_) {
        if (memory_only_) {
            throw NotInMemory{};
        }
        // Rounded up, so a file of two pages and one byte counts as three pages.
        end_ = (file().size() + page_size - 1) / page_size * page_size;
    }
    return *end_ / page_size;
}

Page IndexFile::root(Page header) {
    auto known = roots_.find(header);
    if (known == roots_.end()) {
        if (memory_only_) {
            throw NotInMemory{};
        }
        const std::uint64_t pointer = little_endian<std::uint32_t>(read_exactly(header, 4), 0);
        // The product is formed in 64 bits and capped, since a damaged pointer could otherwise
        // wrap round to the number of a real page.
        const std::uint64_t page = std::min<std::uint64_t>(pointer * pointer_unit(), no_page);
        known = roots_.emplace(header, static_cast<Page>(page)).first;
    }
    return known->second;
}

void IndexFile::set_root(Page header, Page root) {
    roots_[header] = root;
    new_roots_.push_back(header);
}

const Node* IndexFile::resident(Page page, KeyShape shape) const {
    const NodeCache::Item* found = cache_.find(page);
    // A node of another shape counts as absent here, whereas `cached` reports it as damage.
    return found != nullptr && found->node.shape() == shape ? &found->node : nullptr;
}

Node& IndexFile::change(Page page, KeyShape shape) {
    return note_change(page, shape, Change::content);
}

Node& IndexFile::relink(Page page, KeyShape shape) {
    return note_change(page, shape, Change::links);
}

void IndexFile::put(Page page, Node node) {
    // A page handed out as free cannot also hold a node in use, so the list of free pages must be
    // wrong.
    if (cache_.find(page) != nullptr) {
        throw damage(fmt::format("Die Seite {} gilt als frei und ist belegt.", page));
    }
    // Pages from `written_end_` on make the file longer and are written by `grow`, before the
    // pages that reuse room inside the file.
    cache_.put(page, std::move(node),
               written_end_ && page >= *written_end_ ? Change::appended : Change::added);
    changed_.push_back(page);
}

Page IndexFile::add(Node node) {
    const Page page = allocate();
    put(page, std::move(node));
    return page;
}

void IndexFile::release(Page page) {
    ++epoch_;
    cache_.drop(page);
    // `commit` looks up each changed page in the cache and relies on finding it, so a dropped page
    // may not stay listed.
    std::erase(changed_, page);
    released_.push_back(page);
}

void IndexFile::grow() {
    if (!written_end_) {
        return;
    }
    std::ranges::sort(changed_);
    try {
        write_pages(Change::appended);
    } catch (const Error&) {
        // Other programs take their next page from the file's size.
        file().truncate(*written_end_);
        throw;
    }
    written_end_.reset();
}

void IndexFile::commit() {
    // New pages go out before the existing pages and roots that may point to them, so that a
    // commit cut short does not leave pointers to pages never written.
    grow();
    std::ranges::sort(changed_);
    write_pages(Change::added);
    write_pages(Change::content);
    for (const Page page : changed_) {
        NodeCache::Item& written = *cache_.find(page);
        // Pages written whole above are only reset here. A page of which nothing but the links
        // changed gets just those eight bytes.
        if (std::exchange(written.change, Change::none) == Change::links && has_links()) {
            file().write(page + links_offset, little_endian_bytes(4, written.node.left) +
                                                  little_endian_bytes(4, written.node.right));
        }
    }
    for (const Page header : new_roots_) {
        file().write(header, little_endian_bytes(4, roots_.at(header) / pointer_unit()));
    }
    for (const Page page : released_) {
        recycle(page);
    }
    drop_images_of_large_commit();
    changed_.clear();
    new_roots_.clear();
    released_.clear();
    Bookkeeping& books = bookkeeping();
    // `set_supply` changes only memory, and its value reaches the file here. The remembered
    // counter rises along with the stored one, so our own next `lock` keeps the cache unless
    // somebody else has written.
    file().write(supply_offset,
                 little_endian_bytes(4, books.supply) + big_endian_bytes(4, ++books.counter));
}

void IndexFile::trim_cache() {
    // Changed nodes exist nowhere but in the cache until `commit`, so nothing may be dropped
    // before.
    if (cache_.full() && !has_changes()) {
        cache_.make_room();
    }
}

void IndexFile::forget() {
    ++epoch_;
    bookkeeping_.reset();
    end_.reset();
    written_end_.reset();
    roots_.clear();
    forget_nodes();
    changed_.clear();
    released_.clear();
    new_roots_.clear();
}

File& IndexFile::file() {
    if (!file_) {
        throw file_error(ErrorNumber::access_denied, path_, "Der Index ist nicht mehr offen.");
    }
    return *file_;
}

void IndexFile::replace_by(Replacement& replacement) {
    forget();
    // Our handle goes along as the old file. If the swap fails, `file_` stays empty and later
    // calls of `file` report that the index is no longer open.
    replacement.take_place(std::exchange(file_, std::nullopt));
    file_ = reclaim(path_);
    platform::flush_folder(path_.parent());
}

std::string IndexFile::read_exactly(std::uint64_t offset, std::size_t length) {
    std::string bytes = read_bytes(file(), offset, length);
    if (bytes.size() < length) {
        throw damage(fmt::format("Die Seite {} liegt außerhalb der Datei."_1252, offset));
    }
    return bytes;
}

std::uint32_t IndexFile::supply() { return bookkeeping().supply; }

void IndexFile::set_supply(std::uint32_t supply) { bookkeeping().supply = supply; }

Page IndexFile::extend(std::size_t bytes) {
    const std::uint64_t start = page_count() * page_size;
    require_room(file(), start + bytes);
    // Keeps the end from before the first extension. A file of ten pages that is extended twice by
    // one page has `written_end_` at ten pages and `end_` at twelve, and `grow` can cut it back to
    // ten when a write fails.
    written_end_ = written_end_.value_or(start);
    end_ = start + bytes;
    return static_cast<Page>(start);
}

IndexFile::Bookkeeping IndexFile::read_bookkeeping() {
    std::string bytes = read_bytes(file(), supply_offset, 8);
    // A file too short to hold these bytes reads as zeros instead of as damage.
    bytes.resize(8);
    return {little_endian<std::uint32_t>(bytes, 0), big_endian<std::uint32_t>(bytes, 4)};
}

IndexFile::Bookkeeping& IndexFile::bookkeeping() {
    if (!bookkeeping_) {
        bookkeeping_ = read_bookkeeping();
    }
    return *bookkeeping_;
}

NodeCache::Item& IndexFile::cached(Page page, KeyShape shape) {
    if (page == 0 || page % page_size != 0) {
        throw damage(fmt::format("Der Verweis auf {} trifft keine Seite.", page));
    }
    NodeCache::Item* found = cache_.find(page);
    if (found == nullptr) {
        if (memory_only_) {
            throw NotInMemory{};
        }
        return cache_.put(page, unpack(read_exactly(page, page_size), shape), Change::none);
    }
    if (found->node.shape() != shape) {
        throw damage(fmt::format("Die Seite {} gehört zu zwei Schlüsseln."_1252, page));
    }
    found->used = true;
    return *found;
}

Node& IndexFile::note_change(Page page, KeyShape shape, Change change) {
    NodeCache::Item& found = cached(page, shape);
    if (found.change == Change::none) {
        changed_.push_back(page);
    }
    // The greater kind stays, so a page due to be written whole does not fall back to its links
    // alone. This rests on the order of the kinds in `Change`.
    found.change = std::max(found.change, change);
    cache_.weigh(found);
    return found.node;
}

/// Pages that follow each other go out in one write. A page that no other follows goes out from
/// its image, which single writes keep, without a copy.
void IndexFile::write_pages(Change change) {
    // The buffer keeps its room from one commit to the next.
    std::string& run = run_of_pages_;
    run.clear();
    std::string_view lone;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    const auto write_out = [&] {
        file().write(start, lone.empty() ? std::string_view(run) : lone);
        lone = {};
        run.clear();
    };
    const auto pending = [&] { return !lone.empty() || !run.empty(); };
    const bool small = changed_.size() <= most_imaged_pages;
    for (const Page page : changed_) {
        NodeCache::Item& found = *cache_.find(page);
        if (found.change != change) {
            continue;
        }
        // Relies on `changed_` being sorted. A gap between pages ends the run, and so does a
        // length of 256 KiB.
        if (pending() && (page != end || end - start >= longest_write)) {
            write_out();
        }
        if (!fits(found.node)) {
            throw damage(fmt::format("Die Seite {} ist überfüllt."_1252, page));
        }
        if (!pending()) {
            start = page;
        }
        if (small) {
            const std::string_view image = packed(found);
            if (pending()) {
                // For pages 3, 4 and 9, counted in pages, 3 waits as `lone`; 4 moves both into
                // `run`; 9 sends that run out and waits as `lone` itself. So at most one of the
                // two holds anything.
                run.append(std::exchange(lone, {})).append(image);
            } else {
                lone = image;
            }
        } else {
            run.resize(run.size() + page_size);
            pack(found.node, std::span(run).last(page_size));
        }
        end = std::uint64_t{page} + page_size;
    }
    if (pending()) {
        write_out();
    }
}

std::string_view IndexFile::packed(NodeCache::Item& item) {
    if (item.image.size() == page_size) {
        repack(item.node, item.image);
    } else {
        item.image.assign(page_size, '\0');
        pack(item.node, item.image);
        cache_.weigh(item);
    }
    item.node.mark_packed();
    return item.image;
}

void IndexFile::repack(const Node& node, std::span<char> page) const {
    // Cleared first, so that nothing of a longer earlier content stays behind the new one.
    std::ranges::fill(page, '\0');
    pack(node, page);
}

void IndexFile::drop_images_of_large_commit() {
    if (changed_.size() <= most_imaged_pages) {
        return;
    }
    for (const Page page : changed_) {
        if (NodeCache::Item* item = cache_.find(page); item != nullptr && !item->image.empty()) {
            // Swapping with an empty string gives the memory back, which `clear` need not do.
            std::string().swap(item->image);
            cache_.weigh(*item);
        }
    }
}

}  // namespace zodovez::storage
