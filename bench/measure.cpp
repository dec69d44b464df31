#include "bench/measure.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/file_system.h"
#include "support/folders.h"

namespace zodovez::bench {
namespace {

std::string_view verdict(double figure, double target) {
    return figure <= target ? "met" : "MISSED";
}

}  // namespace

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best_seconds(const std::function<void()>& work, int runs) {
    double best = seconds(work);
    while (--runs > 0) {
        best = std::min(best, seconds(work));
    }
    return best;
}

double copy_seconds(std::span<const Path> files) {
    const auto once = [&] {
        const test::TemporaryFolder target;
        return seconds([&] {
            int count = 0;
            for (const Path& file : files) {
                platform::copy_file(file, (target / std::to_string(++count)).exactly_spelled());
            }
        });
    };
    return std::min({once(), once(), once()});
}

Cost cost_apart(const std::function<void()>& work) {
    std::fflush(stdout);
    int status = 0;
    rusage usage{};
    const double elapsed = seconds([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            work();
            std::fflush(stdout);
            ::_exit(0);
        }
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0) {
            throw std::runtime_error("the measured work failed");
        }
    });
    return {elapsed, static_cast<double>(usage.ru_maxrss) / 1024};
}

void report_ratio(std::string_view work, double measured, double yardstick, double target) {
    fmt::print("{:<58} {:8.3f} s / {:7.3f} s = {:6.2f}   target {:5g}   {}\n", work, measured,
               yardstick, measured / yardstick, target, verdict(measured / yardstick, target));
    std::fflush(stdout);
}

void report_memory(std::string_view work, double megabytes, double target) {
    fmt::print("{:<58} {:28.0f} MB   target {:5g}   {}\n", work, megabytes, target,
               verdict(megabytes, target));
    std::fflush(stdout);
}

}  // namespace zodovez::bench
