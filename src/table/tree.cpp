/*
 * Finds, walks, inserts and erases entries of key and record in a B+ tree whose nodes an IndexFile
 * holds. A lookup goes from the root to a leaf and keeps each node and index on its way in a
 * trail. A change edits the leaf first, then climbs that trail to split nodes that no longer fit,
 * drop empty ones and let the parent repeat its child's last entry. Places kept from an earlier
 * walk shorten a later insert, but only while the file's epoch is still the one they were taken
 * in.
 */
#include "table/tree.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "base/text.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

/// Only the longest keys make a tree deeper than this.
constexpr std::size_t usual_depth = 12;

/// `a.compare(b)` without a call for most keys, which differ within their first eight bytes.
int compare_keys(std::string_view a, std::string_view b) {
    // Read as big-endian numbers, eight bytes order just as they do one by one. Keys of 11 and 20
    // bytes that share their first eight go round once, and `compare` settles the remaining 3 and
    // 12.
    for (; a.size() >= 8 && b.size() >= 8; a.remove_prefix(8), b.remove_prefix(8)) {
        const auto first = big_endian<std::uint64_t>(a, 0);
        const auto second = big_endian<std::uint64_t>(b, 0);
        if (first != second) {
            return first < second ? -1 : 1;
        }
    }
    return a.compare(b);
}

/// Where to cut a node that overflows at `changed`. Keys that come in rising order leave full
/// nodes behind; otherwise the side that is growing gets the smaller half.
std::size_t cut_for(const Node& node, std::size_t changed, bool at_end) {
    // Only the last entry moves to the new node: of 101 entries, 100 stay.
    if (at_end) {
        return node.size() - 1;
    }
    // Only an odd count makes a difference: of 101 entries, a change at 70 leaves 51 below and 50
    // above, and one at 10 leaves 50 and 51.
    return (node.size() + (changed >= node.size() / 2 ? 1 : 0)) / 2;
}

}  // namespace

void Tree::scan(Entry start, Direction direction, const std::function<bool(Entry)>& visit) const {
    const bool forward = direction == Direction::forward;
    Trail trail = locate(start);
    // `locate` stops at the first entry not less than `start`, so a forward scan must step over
    // `start` itself. A backward scan need not, as it lowers the index before it reads.
    if (Step& at = trail.back();
        forward && at.index < at.node->size() && at.node->entry(at.index) == start) {
        ++at.index;
    }
    Entry previous = start;
    do {
        for (Step& at = trail.back(); forward ? at.index < at.node->size() : at.index > 0;) {
            const Entry entry = at.node->entry(forward ? at.index++ : --at.index);
            // This also ends a walk through pages that are linked in a circle.
            if (forward ? entry <= previous : entry >= previous) {
                throw file_->damage(fmt::format("Die Seite {} ist nicht sortiert.", at.page));
            }
            if (!visit(entry)) {
                return;
            }
            previous = entry;
        }
    } while (cross(trail, direction));
}

bool Tree::contains_key(std::string_view key) const {
    bool found = false;
    // The first entry beyond record 0 of the key has either that key or a greater one, so a single
    // visit decides. Without any visit `found` stays false.
    scan({key, 0}, Direction::forward, [&](Entry entry) {
        found = entry.key == key;
        return false;
    });
    return found;
}

bool Tree::contains(Entry entry) const {
    const Trail trail = locate(entry);
    const Step& at = trail.back();
    return at.index < at.node->size() && at.node->entry(at.index) == entry;
}

EntryPlace Tree::place_of(Entry entry) const {
    const Trail trail = locate(entry);
    EntryPlace place =
        place_at(trail.size() > 1 ? &trail.steps()[trail.size() - 2] : nullptr, trail.back());
    // A trail of more than 8 levels keeps no way: its depth stays 0, which `follow` refuses. The
    // way is kept even where `place_at` names no leaf, since it also gives the nodes above that
    // `settle` may have to correct. `changes` is not set here.
    if (EntryPlace::Way& way = place.way; trail.size() <= EntryPlace::Way::deepest) {
        for (const Step& step : trail.steps()) {
            way.pages[way.depth] = step.page;
            way.indexes[way.depth++] = static_cast<std::uint16_t>(step.index);
        }
        way.record = entry.record;
        way.epoch = file_->epoch();
    }
    return place;
}

std::vector<EntryPlace> Tree::places_of(std::span<const Entry> entries) const {
    return walk_down(entries, false);
}

std::vector<EntryPlace> Tree::enter_in_leaves(std::span<const Entry> entries) {
    return walk_down(entries, true);
}

// Each round takes all entries of a group one level down, so that up to 16 fetches can overlap
// instead of each walk waiting for its own. With `enter` it changes leaves although it is const,
// because the nodes belong to the file.
std::vector<EntryPlace> Tree::walk_down(std::span<const Entry> entries, bool enter) const {
    constexpr std::size_t group = 16;
    std::vector<EntryPlace> places;
    places.reserve(entries.size());
    const Page root = file_->root(header_);
    for (std::size_t start = 0; start < entries.size(); start += group) {
        const std::span<const Entry> some =
            entries.subspan(start, std::min(group, entries.size() - start));
        std::array<Step, group> at{};
        // No node above the root.
        std::array<Step, group> above{};
        std::array<Page, group> next{};
        next.fill(root);
        std::size_t walking = some.size();
        for (std::size_t depth = 0; walking > 0; ++depth) {
            for (std::size_t i = 0; i < some.size(); ++i) {
                // This entry has reached its leaf; `at` and `above` go on holding the leaf and its
                // parent.
                if (next[i] == no_page) {
                    continue;
                }
                above[i] = at[i];
                at[i] = step_to(next[i], depth);
                at[i].index = search(*at[i].node, some[i]);
                next[i] = at[i].node->leaf ? no_page : at[i].node->child(at[i].index);
                walking -= at[i].node->leaf ? 1 : 0;
                file_->prefetch_item(next[i]);
            }
            // Only the pages of this group's entries: the others still name the root.
            for (std::size_t i = 0; i < some.size(); ++i) {
                file_->prefetch_entries(next[i]);
            }
        }
        for (std::size_t i = 0; i < some.size(); ++i) {
            EntryPlace& place = places.emplace_back(
                place_at(above[i].node != nullptr ? &above[i] : nullptr, at[i]));
            if (!enter || place.leaf == no_page) {
                continue;
            }
            // The index that the walk found holds unless an entry before it went into the leaf.
            if (std::any_of(places.end() - 1 - static_cast<std::ptrdiff_t>(i), places.end() - 1,
                            [&](const EntryPlace& before) {
                                return before.entered && before.leaf == place.leaf;
                            })) {
                at[i].index = search(*at[i].node, some[i]);
            }
            // While the leaf is still in the processor's cache.
            place.entered = enter_within(some[i], at[i]);
        }
    }
    return places;
}

// Names the leaf only if an insert between two of its entries can leave the nodes above alone. A
// leaf that is the root has no parent to disagree with it, so it is named even when empty.
EntryPlace Tree::place_at(const Step* parent, const Step& leaf) const {
    // A parent whose entry does not name its child's last one is corrected by the next change
    // to the child, so only one that does lets a write leave it alone.
    if (parent != nullptr && (leaf.node->empty() || parent->node->entry(parent->index) !=
                                                        leaf.node->entry(leaf.node->size() - 1))) {
        return {};
    }
    return {leaf.page, file_->epoch()};
}

// An entry that is there already is left as it is. `way_holds` is the caller's word that the tree
// has not changed since the way was taken; only the epoch and the record are checked here.
void Tree::insert(Entry entry, const EntryPlace& near, bool way_holds) {
    if (near.entered && near.epoch == file_->epoch()) {
        return;
    }
    Trail trail;
    const bool followed = way_holds && follow(near.way, entry, trail);
    if (!followed) {
        if (insert_between(entry, near)) {
            return;
        }
        walk(entry, trail);
    }
    const Step at = trail.back();
    if (at.index == at.node->size() || at.node->entry(at.index) != entry) {
        // The trail points to this same node: `settle` reads the changed leaf through it.
        Node& leaf = file_->change(at.page, shape_);
        leaf.insert(at.index, entry);
        // Between two entries of a leaf whose parent names its last one, as `insert_between`.
        if (followed && near.leaf == at.page && at.index > 0 && at.index + 1 < leaf.size() &&
            file_->fits(leaf)) {
            return;
        }
        settle(trail);
    }
}

std::size_t Tree::insert_behind(std::span<const Entry> entries, bool keys_once) {
    if (entries.empty()) {
        return 0;
    }
    Trail trail = locate(entries.front());
    // Behind the last entry in the leaf, and in the last child on each level above. An empty tree
    // passes too, as its root is a leaf with index 0 and size 0.
    const auto behind_all = [&] {
        return std::ranges::all_of(trail.steps(), [](const Step& step) {
            return step.index == (step.node->leaf ? step.node->size() : step.node->size() - 1);
        });
    };
    if (!behind_all()) {
        return 0;
    }
    std::size_t done = 0;
    bool unsettled = false;
    for (; done < entries.size(); ++done) {
        const Entry entry = entries[done];
        Step& at = trail.back();
        if (!at.node->empty()) {
            const Entry last = at.node->entry(at.node->size() - 1);
            // A repeated entry ends the run and is left to the caller. With `keys_once`, so does a
            // known key with a greater record.
            if (keys_once ? entry.key <= last.key : entry <= last) {
                break;
            }
        }
        Node& leaf = file_->change(at.page, shape_);
        leaf.push_back(entry);
        // `settle` takes a last index on every level as growth at the end, and then the cut leaves
        // the old leaf full.
        at.index = leaf.size() - 1;
        unsettled = true;
        if (!file_->fits(leaf)) {
            // The entry goes into a leaf of its own, behind the full one.
            settle(trail);
            unsettled = false;
            // `settle` has used up steps of the trail and may have split nodes above, so the way
            // to the new leaf is walked afresh.
            trail.clear();
            walk(entry, trail);
        }
    }
    // Until here the nodes above may still name the leaf's former last entry.
    if (unsettled) {
        settle(trail);
    }
    return done;
}

bool Tree::erase(Entry entry) {
    Trail trail = locate(entry);
    const Step at = trail.back();
    if (at.index == at.node->size() || at.node->entry(at.index) != entry) {
        return false;
    }
    // A leaf that merely shrinks is not merged with a neighbour; `settle` removes it once it is
    // empty.
    file_->change(at.page, shape_).erase(at.index);
    settle(trail);
    return true;
}

bool Tree::enter_within(Entry entry, const Step& leaf) const {
    const std::size_t index = leaf.index;
    if (index == 0 || index == leaf.node->size()) {
        return false;
    }
    // True without a change, as `insert` has nothing to do for such an entry either.
    if (leaf.node->entry(index) == entry) {
        return true;
    }
    Node& changed = file_->change(leaf.page, shape_);
    changed.insert(index, entry);
    if (!file_->fits(changed)) {
        // The write splits it under the lock, which may take pages from the file.
        changed.erase(index);
        return false;
    }
    return true;
}

Tree::Step Tree::step_to(Page page, std::size_t depth) const {
    const Node& found = node(page);
    // Only a root that is a leaf may be empty. In all other nodes `size() - 1` must name an entry,
    // which `search` and `cross` rely on.
    if (found.empty() && (depth > 0 || !found.leaf)) {
        throw file_->damage(fmt::format("Die Seite {} ist leer.", page));
    }
    // A way without repeats cannot have more steps than the file has pages. Walks of usual depth
    // never ask for the count.
    if (depth > usual_depth && depth > file_->page_count()) {
        throw file_->damage("Seine Seiten verweisen im Kreis aufeinander.");
    }
    return {page, &found, 0};
}

bool Tree::insert_between(Entry entry, const EntryPlace& near) {
    if (near.leaf == no_page || near.epoch != file_->epoch()) {
        return false;
    }
    const Node* leaf = file_->resident(near.leaf, shape_);
    if (leaf == nullptr || !leaf->leaf) {
        return false;
    }
    // With a neighbour on each side within the leaf, this is where a walk from the root leads.
    const std::size_t index = search(*leaf, entry);
    if (index == 0 || index == leaf->size()) {
        return false;
    }
    if (leaf->entry(index) == entry) {
        return true;
    }
    Node& changed = file_->change(near.leaf, shape_);
    changed.insert(index, entry);
    if (!file_->fits(changed)) {
        // The leaf was reached without a trail, so one is made now that a split is due. Its last
        // entry is unchanged, so the nodes above still lead here.
        Trail trail = locate(entry);
        settle(trail);
    }
    return true;
}

// Compares neither the key nor `way.changes`; both rest on the caller's `way_holds`. Nothing is
// searched again, so an outdated index would put the entry in the wrong place.
bool Tree::follow(const EntryPlace::Way& way, Entry entry, Trail& trail) const {
    if (way.depth == 0 || way.record != entry.record || way.epoch != file_->epoch()) {
        return false;
    }
    for (std::size_t depth = 0; depth < way.depth; ++depth) {
        const Node* node = file_->resident(way.pages[depth], shape_);
        // A node that was dropped since may have been read again; it is as it was.
        if (node == nullptr || node->leaf != (depth + 1 == way.depth) ||
            way.indexes[depth] > node->size()) {
            trail.clear();
            return false;
        }
        trail.push_back({way.pages[depth], node, way.indexes[depth]});
    }
    return true;
}

Tree::Trail Tree::locate(Entry entry) const {
    Trail trail;
    walk(entry, trail);
    return trail;
}

void Tree::walk(Entry entry, Trail& trail) const {
    for (Page page = file_->root(header_);; page = trail.back().node->child(trail.back().index)) {
        Step step = step_to(page, trail.size());
        step.index = search(*step.node, entry);
        trail.push_back(step);
        if (step.node->leaf) {
            return;
        }
    }
}

std::size_t Tree::search(const Node& here, Entry entry) const {
    const auto goes_behind = [&](std::size_t index) {
        const int order = compare_keys(here.entry(index).key, entry.key);
        // Only equal keys need the record, and only then may `entry_at` have to go down to a leaf
        // for it.
        return order < 0 || (order == 0 && entry_at(here, index).record < entry.record);
    };
    std::size_t index = 0;
    // The last child takes all that is greater than the others.
    std::size_t end = here.leaf ? here.size() : here.size() - 1;
    // Keys that come in rising order go behind the last entry at every level.
    if (end > 0 && goes_behind(end - 1)) {
        index = end;
    } else if (end > 0) {
        --end;
    }
    // Halves towards the first entry that is not less. For 25 in a leaf of 10, 20, 30, `end` is
    // already 2 because 30 is not less; then 20 is less and `index` becomes 2.
    while (index < end) {
        const std::size_t middle = (index + end) / 2;
        if (goes_behind(middle)) {
            index = middle + 1;
        } else {
            end = middle;
        }
    }
    return index;
}

void Tree::Trail::push_deep(const Step& step) {
    // The twelve near steps move over when the thirteenth comes. From then on `deep_` holds all
    // steps until it is empty, even if pops bring the size below twelve.
    if (deep_.empty()) {
        deep_.assign(near_.begin(), near_.end());
    }
    deep_.push_back(step);
    ++size_;
}

// Climbs to the nearest node with another child in that direction, then goes down along its near
// edge. It uses the trail and not the links between nodes, so it also works in a file without
// links. On false the trail is empty.
bool Tree::cross(Trail& trail, Direction direction) const {
    const bool forward = direction == Direction::forward;
    const auto exhausted = [&](const Step& at) {
        return forward ? at.index + 1 == at.node->size() : at.index == 0;
    };
    do {
        trail.pop_back();
    } while (!trail.empty() && exhausted(trail.back()));
    if (trail.empty()) {
        return false;
    }
    forward ? ++trail.back().index : --trail.back().index;
    while (!trail.back().node->leaf) {
        Step step = step_to(trail.back().node->child(trail.back().index), trail.size());
        if (!forward) {
            // One behind the leaf's last entry, because a backward scan lowers the index first.
            step.index = step.node->leaf ? step.node->size() : step.node->size() - 1;
        }
        trail.push_back(step);
    }
    return true;
}

/// Looks an entry up in the leaves when an interior node does not tell it.
Entry Tree::entry_at(const Node& node, std::size_t index) const {
    // An interior entry stands for the last entry below its child, so the way down takes the last
    // index in each node. Depth starts at 1 so that `step_to` refuses an empty leaf.
    const Node* here = &node;
    for (std::size_t depth = 1; !here->leaf && here->entry(index).record == 0; ++depth) {
        here = step_to(here->child(index), depth).node;
        index = here->size() - 1;
    }
    return here->entry(index);
}

Entry Tree::last_entry(Page page) const {
    const Node& found = node(page);
    return entry_at(found, found.size() - 1);
}

void Tree::settle(Trail& trail) {
    // Taken before the loop shortens the trail, so that all levels are cut alike.
    const bool at_end = std::ranges::all_of(
        trail.steps(), [](const Step& step) { return step.index + 1 == step.node->size(); });
    for (; trail.size() > 1; trail.pop_back()) {
        if (!settle_child(trail[trail.size() - 2], trail.back(), at_end)) {
            return;
        }
    }
    Step root = trail.front();
    // The new root may itself be too large once it holds the pieces, so levels are added until one
    // fits.
    while (!file_->fits(*root.node)) {
        const Step above = add_root_above(root.page);
        settle_child(above, root, at_end);
        root = above;
    }
    // An interior root that lost its last child becomes the empty leaf that `step_to` allows. A
    // root with one child left stays as it is.
    if (root.node->empty()) {
        file_->change(root.page, shape_).leaf = true;
    }
}

bool Tree::settle_child(const Step& parent, const Step& child, bool at_end) {
    if (child.node->empty()) {
        unlink(child.page);
        file_->change(parent.page, shape_).erase(parent.index);
        return true;
    }
    if (file_->fits(*child.node)) {
        // Most often the child has a new last entry, such as each key that comes in rising order.
        const Entry last = entry_at(*child.node, child.node->size() - 1);
        if (parent.node->entry(parent.index) == last) {
            return false;
        }
        // The new last entry may take more room than the old one, so the parent may now overflow;
        // `settle` looks at it next.
        file_->change(parent.page, shape_).replace(parent.index, last);
        return true;
    }
    Node& above = file_->change(parent.page, shape_);
    std::size_t index = parent.index;
    // The pieces replace the child's one entry: a child at index 3 that splits in two gets 3 and
    // 4.
    above.erase(index);
    for (const Page piece : split(child.page, cut_for(*child.node, child.index, at_end))) {
        above.insert(index++, last_entry(piece), piece);
    }
    return true;
}

Tree::Step Tree::add_root_above(Page page) {
    file_->change(page, shape_).root = false;
    Node root(shape_, false);
    root.root = true;
    root.push_back(last_entry(page), page);
    const Page added = file_->add(std::move(root));
    file_->set_root(header_, added);
    return step_to(added, 0);
}

std::vector<Page> Tree::split(Page page, std::size_t first_upper) {
    Node& lower = file_->change(page, shape_);
    if (file_->fits(lower)) {
        return {page};
    }
    Node upper = lower.split_off(first_upper);
    const std::size_t upper_size = upper.size();
    upper.left = page;
    upper.right = lower.right;
    const Page added = file_->add(std::move(upper));
    // `lower` is still written after `add`, so that call must leave the nodes in memory where they
    // are.
    const Page neighbour = std::exchange(lower.right, added);
    if (file_->has_links() && neighbour != no_page) {
        file_->relink(neighbour, shape_).left = added;
    }
    // The packed size is not proportional to the count, so a half may still be too large.
    std::vector<Page> pieces = split(page, lower.size() / 2);
    // The lower pieces come first, as `settle_child` enters them at rising indexes.
    std::ranges::copy(split(added, upper_size / 2), std::back_inserter(pieces));
    return pieces;
}

void Tree::unlink(Page page) {
    const Node& leaving = node(page);
    if (file_->has_links() && leaving.left != no_page) {
        file_->relink(leaving.left, shape_).right = leaving.right;
    }
    if (file_->has_links() && leaving.right != no_page) {
        file_->relink(leaving.right, shape_).left = leaving.left;
    }
    // Released last, because `leaving` is read until then.
    file_->release(page);
}

}  // namespace zodovez::storage
