#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "base/path.h"

// Speed is shown as ratios between two pieces of work of the same run, so that the figures mean
// the same on every machine.

namespace zodovez::bench {

/// The seconds that the work takes, done once.
double seconds(const std::function<void()>& work);
/// The seconds that the fastest of several runs takes.
double best_seconds(const std::function<void()>& work, int runs = 3);
/// The seconds that reading the files and writing them once in large blocks takes.
double copy_seconds(std::span<const Path> files);

struct Cost {
    double seconds = 0;
    double megabytes = 0;  ///< the peak of the process, or of the largest that it waited for
};
/// Does the work in a process of its own, which begins with the memory that this one holds.
Cost cost_apart(const std::function<void()>& work);

/// Print one line of the report each, and say whether the target is met.
void report_ratio(std::string_view work, double measured, double yardstick, double target);
void report_memory(std::string_view work, double megabytes, double target);

}  // namespace zodovez::bench
