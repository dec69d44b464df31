#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/faults/traced_run.h"

// Kills a real program, fills its disk or cuts its power, at each call that changes a file.
// docs/crashes.md says how `ZODOVEZ_FAULTS` chooses among these points.

namespace zodovez::test {

/// The content of some folders at one moment. Programs are neither kept nor touched.
class Snapshot {
public:
    explicit Snapshot(std::vector<Path> roots);
    void restore() const;

    const std::vector<Path>& roots() const { return roots_; }
    const std::vector<Path>& folders() const { return folders_; }
    const std::vector<std::pair<Path, std::string>>& files() const { return files_; }

private:
    void keep(const Path& folder);

    std::vector<Path> roots_;
    std::vector<Path> folders_;
    std::vector<std::pair<Path, std::string>> files_;
};

struct Scenario {
    platform::Command command;
    /// Brings about the same start before every run.
    std::function<void()> prepare;
    /// Goes on after the run as the users would, and checks the end. It is called for an
    /// undisturbed run first.
    std::function<void(const TracedRun&, const std::optional<Fault>&)> finish;
    /// How many points an ordinary test run takes, of the power cuts and of the other faults each.
    std::size_t sample = 0;
    /// What `prepare` brings about, in the folders that a power cut strikes. Without it the power
    /// stays on.
    const Snapshot* start = nullptr;
};

void sweep(const Scenario& scenario);

}  // namespace zodovez::test
