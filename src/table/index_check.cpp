/*
 * Walks the trees of an index file from left to right and collects what is wrong with them as
 * messages. `walk` claims the pages it enters, shows nodes and entries to `TreeRules` and passes
 * the entries to a visitor, which `compare` uses to hold them against the table's records. The
 * claims last across all trees of one `IndexCheck`, so a page that two of them use is found. A
 * fault is thrown where it is met, and `note_damage` turns it into a finding, so a check ends at
 * its first fault and the next one can still run.
 */
#include "table/index_check.h"

#include <fmt/format.h>
#include <functional>
#include <utility>

#include "base/text.h"

namespace zodovez::storage {
namespace {

/// The rules that hold between the nodes of a tree, which it is shown from left to right, each
/// parent before its children.
class TreeRules {
public:
    explicit TreeRules(const IndexFile& file) : file_(&file) {}

    void see_node(Page page, const Node& node, std::size_t depth) {
        page_ = page;
        // Only a root that is also a leaf may be empty, as in a tree without entries.
        require(!node.empty() || (depth == 0 && node.leaf), "ist leer");
        if (node.leaf) {
            // The first leaf sets the depth that all later leaves must have.
            require(leaf_depth_.value_or(depth) == depth, "liegt in der falschen Ebene");
            leaf_depth_ = depth;
        }
        if (!file_->has_links()) {
            return;
        }
        require(node.root == (depth == 0), "hat ein falsches Wurzelkennzeichen");
        if (depth == levels_.size()) {
            // The first node of a level must have no left neighbour, and this entry makes the
            // comparison below demand just that. A later node must name the one before it as its
            // left and be the one that it names as its right.
            levels_.push_back({no_page, page});
        }
        require(node.left == levels_[depth].page && page == levels_[depth].right,
                "ist falsch verkettet");
        levels_[depth] = {page, node.right};
    }

    void see_entry(Entry entry, bool unique) {
        require(last() < entry && !(unique && entry.key == last_key_), "ist nicht sortiert");
        last_key_ = entry.key;
        last_record_ = entry.record;
    }

    /// Call when all entries below that child of `parent` have been seen.
    void see_bound(const Node& parent, std::size_t child) const {
        // With links, the parent repeats the last entry below the child, record number included.
        // Without them only the key must agree, and the entry of the parent's last child is not
        // compared.
        const Entry bound = parent.entry(child);
        const bool agrees = file_->has_links()
                                ? bound == last()
                                : child + 1 == parent.size() || bound.key == last_key_;
        require(agrees, "passt nicht zu ihrem Verweis");
    }

    void see_end() {
        // The last node seen on a level is its rightmost and must name no right neighbour. `page_`
        // is set so that the message names that node. Without links there are no levels to go
        // through.
        for (const Level& level : levels_) {
            page_ = level.page;
            require(level.right == no_page, "ist falsch verkettet");
        }
    }

private:
    struct Level {
        Page page;
        Page right;
    };

    Entry last() const { return {last_key_, last_record_}; }

    void require(bool condition, std::string_view fault) const {
        if (!condition) {
            throw file_->damage(fmt::format("Die Seite {} {}.", page_, fault));
        }
    }

    const IndexFile* file_;
    Page page_ = 0;
    std::vector<Level> levels_;
    std::optional<std::size_t> leaf_depth_;
    std::string last_key_;
    RecordNumber last_record_ = 0;
};

/// Stands for a key, so that all of a large table's fit in memory. Never 0.
std::uint64_t fingerprint(std::string_view key) { return std::hash<std::string_view>()(key) | 1U; }

}  // namespace

IndexCheck::IndexCheck(IndexFile& file, Unchecked unchecked)
    : file_(&file), unchecked_(unchecked), claimed_(file.page_count()) {}

void IndexCheck::check_tree(const Tree& tree) {
    note_damage([&] { walk(tree, false, [](Entry /*any*/) {}); });
}

void IndexCheck::check_order(const Order& order, const DataFile& data) {
    if (!order.computable()) {
        note_unchecked(order, order.obstacle());
        // Walking the tree needs the shape of the keys but not their values, so its structure can
        // be checked even here.
        if (order.keys().shape()) {
            check_tree(order.tree());
        }
        return;
    }
    std::string obstacle;
    // When `compare` throws damage, `obstacle` stays empty, and the order gets that one finding
    // and no second note.
    note_damage([&] { obstacle = compare(order, data); });
    if (!obstacle.empty()) {
        note_unchecked(order, obstacle);
    }
}

void IndexCheck::note_unchecked(const Order& order, std::string_view reason) {
    if (unchecked_ == Unchecked::reported) {
        findings_.emplace_back(
            file_error(ErrorNumber::index_not_computable, file_->path(),
                       fmt::format("Der Schlüssel '{}' wurde nicht geprüft. {}"_1252,
                                   order.definition().tag.name, reason))
                .what());
    }
}

void IndexCheck::check_free_pages() {
    note_damage([&] {
        for (const Page page : file_->free_pages()) {
            claim(page);
        }
    });
}

void IndexCheck::note_damage(const std::function<void()>& check) {
    try {
        check();
    } catch (const Error& error) {
        // Other errors, such as a failed read, say nothing about the tree and end the whole check.
        if (error.number() != ErrorNumber::index_damaged) {
            throw;
        }
        findings_.emplace_back(error.what());
    }
}

void IndexCheck::claim(Page page) {
    // This also ends the walk of a tree whose pointers lead in a circle, since it comes back to a
    // claimed page.
    if (page / page_size >= claimed_.size() || claimed_[page / page_size]) {
        throw file_->damage(fmt::format("Die Seite {} fehlt oder wird doppelt benutzt.", page));
    }
    claimed_[page / page_size] = true;
}

void IndexCheck::walk(const Tree& tree, bool unique, const std::function<void(Entry)>& visit) {
    struct Open {
        Page page;
        std::size_t next_child;
    };
    TreeRules rules(*file_);
    std::vector<Open> parents;
    const auto enter = [&](Page page) {
        claim(page);
        const Node& node = tree.node(page);
        rules.see_node(page, node, parents.size());
        if (!node.leaf) {
            parents.push_back({page, 0});
            return;
        }
        for (std::size_t i = 0; i < node.size(); ++i) {
            rules.see_entry(node.entry(i), unique);
            visit(node.entry(i));
        }
        file_->trim_cache();
    };
    for (enter(file_->root(tree.header())); !parents.empty();) {
        // The parent is fetched anew each time, since `trim_cache` may have dropped it from the
        // cache after a leaf.
        const Node& parent = tree.node(parents.back().page);
        // With two children, the turns are: enter child 0; check bound 0 and enter child 1; check
        // bound 1 and leave the parent. So a bound is checked once all entries below its child
        // have been seen.
        const std::size_t child = parents.back().next_child++;
        if (child > 0) {
            rules.see_bound(parent, child - 1);
        }
        if (child < parent.size()) {
            enter(parent.child(child));
        } else {
            parents.pop_back();
        }
    }
    rules.see_end();
}

std::string IndexCheck::compare(const Order& order, const DataFile& data) {
    const Tag& tag = order.definition().tag;
    const auto mismatch = [&](RecordNumber record) {
        return file_->damage(
            fmt::format("Satz {} steht nicht richtig im Schlüssel '{}'."_1252, record, tag.name));
    };
    // Indexed by record number, with place 0 unused. A value of 0 means that no entry has named
    // the record yet, which works because a fingerprint is never 0.
    std::vector<std::uint64_t> entered(std::size_t{data.count()} + 1);
    walk(order.tree(), tag.unique, [&](Entry entry) {
        if (entry.record == 0 || entry.record >= entered.size() || entered[entry.record] != 0) {
            throw mismatch(entry.record);
        }
        entered[entry.record] = fingerprint(entry.key);
    });
    std::string obstacle;
    data.for_each([&](const Record& record) {
        if (!obstacle.empty()) {
            return;
        }
        const std::uint64_t found =
            record.position() < entered.size() ? entered[record.position()] : 0;
        // Stays empty for a record that has no key in this order. Such a record must have no
        // entry, so 0 is expected below.
        std::optional<std::string> key;
        try {
            key = order.keys().key_of(record);
        } catch (const Error& error) {
            if (unchecked_ == Unchecked::passed_over) {
                // Asks the order itself for the key, so that its error leaves the check instead of
                // becoming an obstacle.
                order.key_of(record);
            }
            obstacle = fmt::format("Satz {}: {}", record.position(), error.what());
            return;
        }
        // A unique tag may lack any record, since none moves up when the holder of its key leaves.
        if (found != (key ? fingerprint(*key) : 0) && !(tag.unique && found == 0)) {
            throw mismatch(record.position());
        }
    });
    return obstacle;
}

}  // namespace zodovez::storage
