#include "support/faults/sweep.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace zodovez::test {
namespace {

bool is_program(const Path& file) { return file.extension() == ".EXE"; }

void clear(const Path& folder) {
    for (const Path& file : platform::list_files(folder)) {
        if (!is_program(file)) {
            platform::remove_file(file);
        }
    }
    for (const Path& below : platform::list_folders(folder)) {
        clear(below);
        platform::remove_folder(below);
    }
}

std::vector<Fault::Kind> what_can_befall(Call::Kind call) {
    using enum Fault::Kind;
    switch (call) {
        case Call::Kind::write:
            return {kill, full_disk, short_of_room};
        case Call::Kind::create:
        case Call::Kind::rename:
        case Call::Kind::make_folder:
            return {kill, short_of_room};
        case Call::Kind::truncate:
        case Call::Kind::remove:
            return {kill};
        case Call::Kind::flush:
            // A kill here leaves the same files as a kill at the next change.
            return {short_of_room};
        case Call::Kind::start:
            break;
    }
    return {};
}

std::vector<Fault> points_of(const TracedRun& run) {
    std::vector<Fault> points;
    for (const Call& call : run.calls) {
        for (const Fault::Kind kind : what_can_befall(call.kind)) {
            points.push_back({kind, call});
        }
    }
    return points;
}

std::vector<Fault> chosen_from(std::vector<Fault> points, std::size_t sample) {
    const auto choice = platform::environment_variable("ZODOVEZ_FAULTS");
    std::vector<Fault> chosen;
    if (!choice) {
        std::ranges::sample(points, std::back_inserter(chosen), sample, std::mt19937(1));
    } else if (const auto shares = parse_digits(after(*choice, "/")); shares > 0) {
        const auto share = parse_digits(before(*choice, "/")).value();
        for (auto i = share - 1; i < std::ssize(points); i += *shares) {
            chosen.push_back(points.at(i));
        }
    } else {
        std::ranges::copy_if(points, std::back_inserter(chosen),
                             [&](const Fault& fault) { return fault.name() == *choice; });
    }
    return chosen;
}

TracedRun play(const Scenario& scenario, const std::optional<Fault>& fault) {
    SCOPED_TRACE(fault ? concat("'", fault->name(), "' on ", fault->at.path) : "undisturbed");
    TracedRun run;
    EXPECT_NO_THROW({
        scenario.prepare();
        run = run_traced(scenario.command, fault);
        scenario.finish(run, fault);
    });
    return run;
}

}  // namespace

Snapshot::Snapshot(std::vector<Path> roots) : roots_(std::move(roots)) {
    for (const Path& root : roots_) {
        keep(root);
    }
}

void Snapshot::keep(const Path& folder) {
    folders_.push_back(folder);
    for (const Path& file : platform::list_files(folder)) {
        if (!is_program(file)) {
            files_.emplace_back(file.exactly_spelled(), platform::read_file(file));
        }
    }
    for (const Path& below : platform::list_folders(folder)) {
        keep(below);
    }
}

void Snapshot::restore() const {
    std::ranges::for_each(roots_, clear);
    std::ranges::for_each(folders_, platform::make_folders);
    for (const auto& [file, content] : files_) {
        platform::write_file(file, content);
    }
}

void sweep(const Scenario& scenario) {
    const std::vector<Fault> points = points_of(play(scenario, std::nullopt));
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_GT(points.size(), 10U);

    const std::vector<Fault> chosen = chosen_from(points, scenario.sample);
    std::size_t hits = 0;
    for (const Fault& fault : chosen) {
        hits += play(scenario, fault).was_hit ? 1 : 0;
    }
    fmt::print("{}: {} of {} points taken, {} hit\n", scenario.command.program.name(),
               chosen.size(), points.size(), hits);
    // A file with a random name cannot be aimed at.
    EXPECT_GE(hits + 3, chosen.size());
}

}  // namespace zodovez::test
