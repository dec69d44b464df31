/*
 * Replays the calls of a traced run on a model of the disk and checks, at each irreversible step,
 * that the files it relies on are flushed. Disk keeps three sets of paths: files written, files
 * with unflushed content, and names whose folder is not yet flushed. expect_kept walks the run
 * once for each reliance with a fresh Disk, so the reliances do not influence one another.
 */
#include "support/faults/flush_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace zodovez::test {
namespace {

using Paths = std::set<std::string>;

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The added slash keeps "/a/bc" from counting as part of "/a/b".
bool lies_in(const std::string& path, const std::string& top) {
    return path == top || path.starts_with(top + "/");
}

/// What a power cut would take from the files that a run has written so far.
class Disk {
public:
    void follow(const Call& call) {
        switch (call.kind) {
            case Call::Kind::create:
            case Call::Kind::make_folder:
                unflushed_names_.insert(call.path);
                break;
            case Call::Kind::write:
            case Call::Kind::truncate:
                written.insert(call.path);
                unflushed_.insert(call.path);
                break;
            case Call::Kind::flush:
                unflushed_.erase(call.path);
                // The call does not tell a file from a folder, so both sets are cleared: a file's
                // path clears its content, a folder's path the names directly in it.
                std::erase_if(unflushed_names_,
                              [&](const auto& path) { return folder_of(path) == call.path; });
                break;
            case Call::Kind::rename:
                // What the target named is dropped first. The moved file then keeps its unflushed
                // state under the new name, which itself waits for a flush of its folder.
                move(call.target, "");
                move(call.path, call.target);
                unflushed_names_.insert(call.target);
                if (call.path.ends_with(".DBF.NEW")) {
                    forget_empty_table(call.target.substr(0, call.target.rfind('.')));
                }
                break;
            case Call::Kind::remove:
                move(call.path, "");
                break;
            case Call::Kind::start:
                break;
        }
    }

    bool has_content_of(const std::string& file) const { return !unflushed_.contains(file); }

    bool has_name_of(const std::string& file) const {
        // An unflushed folder above the file counts too: with "/d/2024" pending, "/d/2024/05/x"
        // cannot be reached.
        return std::ranges::none_of(unflushed_names_,
                                    [&](const auto& name) { return lies_in(file, name); });
    }

    Paths written;

private:
    /// Nothing relies on a table that has just been made, until a row is written to it.
    void forget_empty_table(const std::string& stem) {
        written.erase(stem + ".DBF");
        written.erase(stem + ".FPT");
    }

    /// An empty `to` removes.
    void move(const std::string& from, const std::string& to) {
        for (Paths* paths : {&written, &unflushed_, &unflushed_names_}) {
            Paths moved;
            for (const std::string& path : *paths) {
                if (!lies_in(path, from)) {
                    moved.insert(path);
                } else if (!to.empty()) {
                    moved.insert(to + path.substr(from.size()));
                }
            }
            *paths = std::move(moved);
        }
    }

    Paths unflushed_;
    Paths unflushed_names_;
};

void expect_kept(const TracedRun& run, const Reliance& reliance) {
    SCOPED_TRACE(reliance.on_path + " relies on " + reliance.needs);
    const std::regex step("(" + reliance.on_path + ")$");
    const std::regex needed("(" + reliance.needs + ")$");
    Disk disk;
    bool occurred = false;
    for (const Call& call : run.calls) {
        if (call.kind == reliance.step && std::regex_search(call.path, step)) {
            // Looked at before follow, since the flushes must precede the step and not come with
            // it.
            for (const std::string& file : disk.written) {
                if (std::regex_search(file, needed)) {
                    occurred = true;
                    // A failure leaves just this function, so the remaining reliances are still
                    // checked.
                    ASSERT_TRUE(disk.has_content_of(file) && disk.has_name_of(file))
                        << (disk.has_content_of(file) ? "the name of " : "the content of ") << file
                        << " is not flushed at " << call.name << " " << call.ordinal;
                }
            }
        }
        disk.follow(call);
    }
    // Without this, a pattern that matches nothing would pass.
    EXPECT_TRUE(occurred);
}

}  // namespace

void expect_flushed_first(const TracedRun& run, const std::vector<Reliance>& reliances) {
    for (const Reliance& reliance : reliances) {
        expect_kept(run, reliance);
    }
}

}  // namespace zodovez::test
