/*
 * Models a disk that holds changes back until they are flushed, to tell what a power cut could
 * leave. follow turns traced calls into changes, which are applied to now_ at once and wait in
 * pending_; a flush applies the matching ones to durable_. after_power_cut adds a chosen part of
 * the pending changes to a copy of durable_ and gives the result as an image, which lay_down puts
 * into the real folders. Names lead to inode numbers that index contents, so a name and its
 * content can reach the disk separately. Calls must be followed in the order they happened.
 */
#include "support/faults/power_cut.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/faults/sweep.h"

namespace zodovez::test {
namespace {

constexpr std::uint64_t sector = 512;

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool lies_in(const std::string& path, const std::string& top) {
    return path == top || path.starts_with(top + "/");
}

/// The first sector border inside the bytes of a write, as a count of its bytes.
std::optional<std::size_t> tear_in(std::uint64_t offset, std::size_t length) {
    // A write that starts on a border looks to the next one, so a tear keeps at least one byte.
    // Offset 500 and length 100 give the border 512 and the answer 12; offset 512 and length 512
    // give 1024, which is the write's end, and so nothing.
    const std::uint64_t border = (offset / sector + 1) * sector;
    if (border >= offset + length) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(border - offset);
}

}  // namespace

std::string variant_name(int variant) {
    const char* const names[] = {"none", "all", "oldest", "random1", "random2", "random3", "torn"};
    return names[variant];
}

VolatileDisk::VolatileDisk(const Snapshot& start) {
    for (const Path& root : start.roots()) {
        roots_.push_back(root.utf8());
    }
    for (const Path& folder : start.folders()) {
        durable_.names[folder.utf8()] = VolatileDisk::a_folder;
        known_.insert(folder.utf8());
    }
    for (const auto& [file, content] : start.files()) {
        durable_.names[file.utf8()] = static_cast<int>(durable_.contents.size());
        durable_.contents.push_back(content);
        known_.insert(file.utf8());
    }
    now_ = durable_;
}

bool VolatileDisk::is_ours(const std::string& path) const {
    return std::ranges::any_of(roots_,
                               [&](const std::string& root) { return lies_in(path, root); });
}

void VolatileDisk::follow(Call call, const Path& folder) {
    using Kind = Change::Kind;
    // Names are kept as full paths, so a relative one is completed with folder before it is
    // compared with the roots.
    for (std::string* path : {&call.path, &call.target}) {
        if (!path->empty() && !path->starts_with("/")) {
            *path = concat(folder.utf8(), "/", *path);
        }
    }
    if (!is_ours(call.path) || (call.kind == Call::Kind::rename && !is_ours(call.target))) {
        return;
    }
    const auto named = now_.names.find(call.path);
    // A path without a name gets a_folder as well, so a write to it is dropped below.
    const int inode = named == now_.names.end() ? a_folder : named->second;
    const std::string parent = folder_of(call.path);
    switch (call.kind) {
        case Call::Kind::create:
            if (named == now_.names.end()) {
                const int fresh = static_cast<int>(now_.contents.size());
                now_.contents.emplace_back();
                // Both lists grow together, although the name is not durable yet: a later commit
                // writes to durable_.contents at this very number.
                durable_.contents.emplace_back();
                record({.kind = Kind::link, .inode = fresh, .path = call.path, .folder = parent});
            }
            break;
        case Call::Kind::write:
        case Call::Kind::truncate:
            if (inode != a_folder) {
                record({.kind = call.kind == Call::Kind::write ? Kind::write : Kind::truncate,
                        .inode = inode,
                        .offset = call.offset,
                        .bytes = call.bytes});
            }
            break;
        case Call::Kind::flush:
            if (inode != a_folder) {
                // The link carries the inode too, so flushing a new file commits the name it was
                // created with along with its content.
                commit_if([&](const Change& change) { return change.inode == inode; });
            } else {
                // Flushing a folder settles the names directly in it. A rename is settled as a
                // whole by a flush of either its old or its new folder.
                commit_if([&](const Change& change) {
                    const bool of_names =
                        change.kind != Kind::write && change.kind != Kind::truncate;
                    return of_names &&
                           (change.folder == call.path || change.other_folder == call.path);
                });
            }
            break;
        case Call::Kind::rename:
            record({.kind = Kind::rename,
                    .path = call.path,
                    .target = call.target,
                    .folder = folder_of(call.target),
                    .other_folder = parent});
            break;
        case Call::Kind::remove:
            record({.kind = inode == a_folder ? Kind::remove_folder : Kind::unlink,
                    .path = call.path,
                    .folder = parent});
            break;
        case Call::Kind::make_folder:
            record({.kind = Kind::make_folder, .path = call.path, .folder = parent});
            break;
        case Call::Kind::start:
            break;
    }
}

void VolatileDisk::record(Change change) {
    // Names stay in known_ after their removal, because an image of an earlier state can bring
    // them back and lay_down must be able to clear them.
    known_.insert(change.path);
    if (!change.target.empty()) {
        known_.insert(change.target);
    }
    apply(now_, change, change.bytes.size());
    pending_.push_back(std::move(change));
}

void VolatileDisk::commit_if(const std::function<bool(const Change&)>& flushed) {
    // A name that is on the disk for a new file no longer leads to what it named before, so the
    // changes of that name before it are on the disk too. And a folder whose removal is on the
    // disk holds nothing any more: the earlier changes of the names within it are settled with it,
    // so that none of them is later taken for a change of a new folder of the same name.
    std::vector<bool> commits(pending_.size());
    std::set<std::string> linked;
    std::vector<std::string> removed;
    // A file moved out of the folder still needs the flush of the folder it went to.
    const auto within_removed = [&](const Change& change) {
        // An empty target counts as inside, so for a change with one path that path decides; a
        // rename needs both ends inside.
        return std::ranges::all_of(std::array{&change.path, &change.target}, [&](auto* path) {
            return path->empty() || std::ranges::any_of(removed, [&](const std::string& folder) {
                       return lies_in(*path, folder);
                   });
        });
    };
    // From newest to oldest, since a committed link or removal settles what came before it. With
    // "/d/x" linked as 4, unlinked and linked as 5, a flush of 5 commits all three, while
    // unflushed writes to 4 stay pending.
    for (std::size_t i = pending_.size(); i-- > 0;) {
        const Change& change = pending_[i];
        const bool of_names =
            change.kind != Change::Kind::write && change.kind != Change::Kind::truncate;
        commits[i] = flushed(change) ||
                     (of_names && (linked.contains(change.path) || linked.contains(change.target) ||
                                   within_removed(change)));
        if (commits[i] && change.kind == Change::Kind::link) {
            linked.insert(change.path);
        }
        if (commits[i] && change.kind == Change::Kind::remove_folder) {
            removed.push_back(change.path);
        }
    }
    std::vector<Change> still;
    // The commits go to durable_ in their recorded order, and the rest keep theirs for the next
    // flush.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Change& change = pending_[i];
        if (commits[i]) {
            apply(durable_, change, change.bytes.size());
        } else {
            still.push_back(std::move(change));
        }
    }
    pending_ = std::move(still);
}

void VolatileDisk::apply(State& state, const Change& change, std::size_t kept_bytes) {
    using Kind = Change::Kind;
    auto& names = state.names;
    // Takes a name and what lies below it to the new place, dropping what stood there; an empty
    // target removes the subtree. With "/d/a" moved to "/d/b", "/d/a/x" becomes "/d/b/x".
    const auto move_names = [&](const std::string& from, const std::string& to) {
        std::map<std::string, int> moved;
        for (auto& [name, inode] : names) {
            if (!to.empty() && lies_in(name, to)) {
                continue;
            }
            if (!lies_in(name, from)) {
                moved.emplace(name, inode);
            } else if (!to.empty()) {
                moved.emplace(to + name.substr(from.size()), inode);
            }
        }
        names = std::move(moved);
    };
    switch (change.kind) {
        case Kind::write: {
            std::string& content = state.contents.at(change.inode);
            if (content.size() < change.offset + kept_bytes) {
                // A write beyond the end fills the gap with zero bytes: 4 bytes at offset 8 into a
                // file of 3 make it 12 long, with zeros at 3 to 7.
                content.resize(change.offset + kept_bytes);
            }
            content.replace(change.offset, kept_bytes, change.bytes, 0, kept_bytes);
            break;
        }
        case Kind::truncate:
            // The offset holds the new length, which may also be larger than the old one.
            state.contents.at(change.inode).resize(change.offset);
            break;
        case Kind::link:
            names[change.path] = change.inode;
            break;
        case Kind::make_folder:
            names[change.path] = a_folder;
            break;
        case Kind::unlink:
            // The content stays in its place, for removing it would shift the numbers of the files
            // behind it.
            names.erase(change.path);
            break;
        case Kind::remove_folder:
            move_names(change.path, "");
            break;
        case Kind::rename:
            // A rename whose file was never made has nothing to move.
            if (names.contains(change.path)) {
                move_names(change.path, change.target);
            }
            break;
    }
}

std::vector<bool> VolatileDisk::kept_by(Keeping keeping, std::optional<std::size_t>& torn) const {
    const std::size_t count = pending_.size();
    std::vector<bool> kept(count, keeping == Keeping::all);
    switch (keeping) {
        case Keeping::none:
        case Keeping::all:
            break;
        case Keeping::oldest:
            // The older half, rounded up: 3 of 5 changes.
            std::fill_n(kept.begin(), (count + 1) / 2, true);
            break;
        case Keeping::random_1:
        case Keeping::random_2:
        case Keeping::random_3: {
            // The seed depends on the count and the variant alone, so the same point of a run
            // gives the same choice again.
            std::mt19937 random(static_cast<unsigned>(count * 31 + static_cast<int>(keeping)));
            for (std::size_t i = 0; i < count; ++i) {
                kept[i] = (random() & 1U) != 0;
            }
            break;
        }
        case Keeping::torn:
            // Seeks the newest write that crosses a sector border, keeps the changes up to and
            // including it and drops the later ones. Without such a write torn stays empty.
            for (std::size_t i = count; i-- > 0;) {
                const Change& change = pending_[i];
                if (change.kind == Change::Kind::write &&
                    tear_in(change.offset, change.bytes.size())) {
                    torn = i;
                    std::fill_n(kept.begin(), i + 1, true);
                    break;
                }
            }
            break;
    }
    return kept;
}

std::optional<DiskImage> VolatileDisk::after_power_cut(Keeping keeping) const {
    std::optional<std::size_t> torn;
    const std::vector<bool> kept = kept_by(keeping, torn);
    // With no write to tear, the result would equal that of Keeping::none.
    if (keeping == Keeping::torn && !torn) {
        return std::nullopt;
    }
    State state = durable_;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Change& change = pending_[i];
        if (kept[i]) {
            // An empty torn equals no index, so outside that variant the kept writes go in whole.
            // The torn one stops at its sector border.
            apply(state, change,
                  torn == i ? *tear_in(change.offset, change.bytes.size()) : change.bytes.size());
        }
    }
    // A name whose folder the disk did not keep cannot be reached, and is lost with it.
    const auto reachable = [&](std::string name) {
        // Climbs to a root; each folder on the way must have survived as a folder.
        while (std::ranges::find(roots_, name) == roots_.end()) {
            name = folder_of(name);
            const auto folder = state.names.find(name);
            if (folder == state.names.end() || folder->second != a_folder) {
                return false;
            }
        }
        return true;
    };
    DiskImage image;
    for (const auto& [name, inode] : state.names) {
        if (is_ours(name) && reachable(name)) {
            image.entries[name] =
                inode == a_folder ? std::nullopt : std::optional(state.contents.at(inode));
        }
    }
    return image;
}

DiskImage VolatileDisk::read_back() const {
    DiskImage image;
    const std::function<void(const Path&)> read = [&](const Path& folder) {
        if (known_.contains(folder.utf8())) {
            image.entries[folder.utf8()] = std::nullopt;
        }
        for (const Path& file : platform::list_files(folder)) {
            if (known_.contains(file.utf8()) && file.extension() != ".EXE") {
                image.entries[file.utf8()] = platform::read_file(file);
            }
        }
        for (const Path& below : platform::list_folders(folder)) {
            read(below);
        }
    };
    for (const std::string& root : roots_) {
        read(Path::from_utf8(root));
    }
    return image;
}

void VolatileDisk::lay_down(const DiskImage& image) const {
    const std::function<void(const Path&)> clear = [&](const Path& folder) {
        for (const Path& file : platform::list_files(folder)) {
            if (known_.contains(file.utf8()) && !image.entries.contains(file.utf8())) {
                platform::remove_file(file);
            }
        }
        for (const Path& below : platform::list_folders(folder)) {
            // Goes below first, because a folder that still holds something cannot be removed.
            clear(below);
            if (known_.contains(below.utf8()) && !image.entries.contains(below.utf8())) {
                platform::remove_folder(below);
            }
        }
    };
    for (const std::string& root : roots_) {
        clear(Path::from_utf8(root));
    }
    // Folders first: the files written next need them to exist.
    for (const auto& [name, content] : image.entries) {
        if (!content) {
            platform::make_folders(Path::from_utf8(name));
        }
    }
    for (const auto& [name, content] : image.entries) {
        if (content) {
            platform::write_file(Path::from_utf8(name), *content);
        }
    }
}

}  // namespace zodovez::test
