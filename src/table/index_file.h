#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/file_access.h"
#include "table/node_cache.h"
#include "table/trace.h"

namespace zodovez::storage {

/// The pages of an index file, cached. Changes stay in memory until `commit`. The two formats
/// differ in how a page is packed; both begin a tree's header with its root, and keep in bytes 4
/// to 11 of the file where new pages come from and a counter of changes.
class IndexFile {
public:
    IndexFile(File file, Access access);
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;
    virtual ~IndexFile();

    const Path& path() const { return path_; }
    /// Whether other programs may have the file open, so that it takes locks.
    bool shared() const { return shared_; }
    Trace& trace() { return trace_; }
    Error damage(std::string_view fault) const;

    /// Begins an operation: locks the file, unless it is open exclusively, and drops what other
    /// programs have changed. The nodes of earlier operations may be gone.
    std::optional<ByteLock> lock(LockKind kind);

    /// Whether no writer has committed a change since this program last locked the file, as far as
    /// a look without the lock can tell: a change that is being made is not seen.
    bool unchanged_since_locked();
    /// Has `look` run on the nodes in memory alone, which needs no lock if the file is unchanged.
    /// False, with nothing read from the file, when it needed anything else.
    bool look_in_memory(const std::function<void()>& look);

    /// No path through a sound tree is longer.
    std::size_t page_count();
    Page root(Page header);
    void set_root(Page header, Page root);

    const Node& node(Page page, KeyShape shape) {
        // Most nodes that a walk steps to are in memory.
        if (NodeCache::Item* found = cache_.find(page);
            found != nullptr && page % page_size == 0 && found->node.shape() == shape) {
            found->used = true;
            return found->node;
        }
        return cached(page, shape).node;
    }
    /// Has the processor fetch a node in memory some time before it is used: its item first, and
    /// later its entries.
    void prefetch_item(Page page) const { cache_.prefetch_item(page); }
    void prefetch_entries(Page page) const { cache_.prefetch_entries(page); }
    /// The node if it is in memory, without reading the file.
    const Node* resident(Page page, KeyShape shape) const;
    /// Rises whenever a node in memory may have left its tree: when the nodes are dropped, or a
    /// page is released.
    std::uint64_t epoch() const { return epoch_; }
    /// The node, to be written at the next commit.
    Node& change(Page page, KeyShape shape);
    /// The node, of which only the links to its neighbours will be written. Its entries might not
    /// fit the page the way we pack them.
    Node& relink(Page page, KeyShape shape);
    /// A page for `put`.
    virtual Page allocate() = 0;
    void put(Page page, Node node);
    Page add(Node node);
    void release(Page page);

    bool has_changes() const { return !changed_.empty() || !new_roots_.empty(); }
    bool cache_is_full() const { return cache_.full(); }
    /// Writes the pages that make the file longer, to which nothing points yet. The rest of a
    /// commit then needs no more room on the disk.
    void grow();
    /// Writes the changes, new pages before those that point to them, and raises the counter.
    void commit();
    /// Makes room in a cache that is full and has no changes.
    void trim_cache();
    /// Drops the nodes of a cache that has no changes.
    void forget_nodes() {
        ++epoch_;
        cache_.clear();
    }
    /// Drops the cache with all changes.
    void forget();
    void flush() { file().flush(); }

    virtual bool fits(const Node& node) const = 0;
    /// Whether the nodes tell their neighbours and mark the root.
    virtual bool has_links() const = 0;
    /// The pages that wait to be used again. Throws `index_damaged` for a broken chain.
    virtual std::vector<Page> free_pages() { return {}; }

protected:
    static constexpr std::size_t supply_offset = 4;

    File& file();
    /// Closes the file, if the system demands it, to let `replacement` take its place.
    void replace_by(Replacement& replacement);
    std::string read_exactly(std::uint64_t offset, std::size_t length);
    /// Bytes 4 to 7 of the file as they will be after the next commit.
    std::uint32_t supply();
    void set_supply(std::uint32_t supply);
    /// Room behind all pages.
    Page extend(std::size_t bytes);

private:
    using Change = NodeCache::Change;
    struct Bookkeeping {
        std::uint32_t supply;
        std::uint32_t counter;
        friend bool operator==(const Bookkeeping&, const Bookkeeping&) = default;
    };

    /// What a stored root pointer is multiplied by to give a byte offset.
    virtual std::size_t pointer_unit() const = 0;
    virtual Node unpack(std::string_view page, KeyShape shape) const = 0;
    /// The page holds zeros.
    virtual void pack(const Node& node, std::span<char> page) const = 0;
    /// The same over the page as it was packed when the node was last marked packed.
    virtual void repack(const Node& node, std::span<char> page) const;
    virtual void recycle(Page page) = 0;

    Bookkeeping read_bookkeeping();
    Bookkeeping& bookkeeping();
    NodeCache::Item& cached(Page page, KeyShape shape);
    Node& note_change(Page page, KeyShape shape, Change change);
    void write_pages(Change change);
    /// The node packed through its image, which it keeps.
    std::string_view packed(NodeCache::Item& item);
    /// Drops the images of the nodes of a commit that changed many pages.
    void drop_images_of_large_commit();

    Path path_;
    /// Empty only when the file could not be had back after it was replaced.
    std::optional<File> file_;
    bool shared_;
    /// Set while `look_in_memory` runs.
    bool memory_only_ = false;
    Trace trace_;
    std::optional<Bookkeeping> bookkeeping_;
    std::optional<std::uint64_t> end_;
    /// Where the file ends on the disk, while `end_` lies beyond that.
    std::optional<std::uint64_t> written_end_;
    std::map<Page, Page> roots_;
    NodeCache cache_;
    std::vector<Page> changed_;
    std::vector<Page> released_;
    std::vector<Page> new_roots_;
    std::uint64_t epoch_ = 0;
    /// Pages that follow each other, packed for one write.
    std::string run_of_pages_;
};

}  // namespace zodovez::storage
