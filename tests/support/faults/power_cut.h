#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/faults/traced_run.h"

// A kill leaves what a program has written, but a power cut only what it has flushed: of the
// writes since, any part, and a write may be torn. Names that were made, moved or removed since the
// last flush of their folder may or may not have changed.

namespace zodovez::test {

class Snapshot;

/// Which of the changes since the last flush a power cut keeps.
enum class Keeping { none, all, oldest, random_1, random_2, random_3, torn };
inline constexpr int power_cut_variants = 7;

/// Such as "oldest".
std::string variant_name(int variant);

/// The files and folders below some roots. A folder has no content.
struct DiskImage {
    std::map<std::string, std::optional<std::string>> entries;
    bool operator==(const DiskImage&) const = default;
};

/// Follows the calls of a program and knows what is sure to be on the disk and what may be lost.
class VolatileDisk {
public:
    /// Starts from the files of `start`, all of which are on the disk.
    explicit VolatileDisk(const Snapshot& start);

    /// A relative path of `call` lies in `folder`, the program's working folder.
    void follow(Call call, const Path& folder);

    /// What the disk may hold after a power cut now. Nothing where `keeping` does not apply, such
    /// as a tear where no write crosses a sector's border.
    std::optional<DiskImage> after_power_cut(Keeping keeping) const;
    /// How many changes may be lost.
    std::size_t unflushed() const { return pending_.size(); }

    /// What the disk holds now of the files that the program touched or that were there at the
    /// start. Files that others made stay out of view.
    DiskImage read_back() const;
    /// Makes the disk hold `image`, and leaves alone what this object does not know of.
    void lay_down(const DiskImage& image) const;

private:
    struct Change {
        enum class Kind { write, truncate, link, unlink, rename, make_folder, remove_folder };
        Kind kind;
        int inode = -1;
        std::uint64_t offset = 0;
        std::string bytes;
        std::string path;
        std::string target;
        /// A flush of either of these folders makes a change of names durable.
        std::string folder;
        std::string other_folder;
    };
    struct State {
        std::map<std::string, int> names;  ///< a folder's inode is `folder`
        std::vector<std::string> contents;
    };
    static constexpr int a_folder = -1;

    bool is_ours(const std::string& path) const;
    void record(Change change);
    void commit_if(const std::function<bool(const Change&)>& flushed);
    static void apply(State& state, const Change& change, std::size_t kept_bytes);
    std::vector<bool> kept_by(Keeping keeping, std::optional<std::size_t>& torn) const;

    std::vector<std::string> roots_;
    std::set<std::string> known_;
    State durable_;
    State now_;
    std::vector<Change> pending_;
};

}  // namespace zodovez::test
