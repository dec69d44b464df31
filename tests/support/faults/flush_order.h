#pragma once

#include <string>
#include <vector>

#include "support/faults/traced_run.h"

// A kill leaves what a program has written, but a power cut only what it has flushed.

namespace zodovez::test {

/// A step that cannot be taken back, and the files that must be on the disk before it. Both
/// patterns are regular expressions for the end of a path.
struct Reliance {
    Call::Kind step;
    std::string on_path;
    std::string needs;
};

/// Checks that at each such step those files are flushed, and so are the folder entries that lead
/// to them, and that each reliance occurs in the run.
void expect_flushed_first(const TracedRun& run, const std::vector<Reliance>& reliances);

}  // namespace zodovez::test
