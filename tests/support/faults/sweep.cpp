#include "support/faults/sweep.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "support/faults/power_cut.h"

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

/// A power cut before a flush differs from one before the next change.
std::vector<Fault> power_cuts_in(const TracedRun& run) {
    std::vector<Fault> cuts;
    for (const Call& call : run.calls) {
        // A cut before a file is made leaves what a cut before the next call may leave, and a
        // file with a random name cannot be aimed at.
        const bool aimed = call.kind != Call::Kind::start && call.kind != Call::Kind::create;
        for (int variant = 0; variant < power_cut_variants && aimed; ++variant) {
            cuts.push_back({Fault::Kind::power_cut, call, variant});
        }
    }
    return cuts;
}

/// Without a choice, a sample of `sample` from each of `lists`.
std::vector<Fault> chosen_from(const std::vector<std::vector<Fault>>& lists, std::size_t sample) {
    const auto choice = platform::environment_variable("ZODOVEZ_FAULTS");
    std::vector<Fault> points;
    std::vector<Fault> chosen;
    for (const auto& list : lists) {
        std::ranges::copy(list, std::back_inserter(points));
        if (!choice) {
            std::ranges::sample(list, std::back_inserter(chosen), sample, std::mt19937(1));
        }
    }
    if (!choice) {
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

/// The files in which the disk and the model differ.
std::vector<std::string> differences(const DiskImage& disk, const DiskImage& model) {
    std::vector<std::string> paths;
    for (const auto& [name, content] : disk.entries) {
        const auto modelled = model.entries.find(name);
        if (modelled == model.entries.end() || modelled->second != content) {
            paths.push_back(name);
        }
    }
    for (const auto& entry : model.entries) {
        if (!disk.entries.contains(entry.first)) {
            paths.push_back(entry.first);
        }
    }
    return paths;
}

/// Leaves these files as they are on the disk.
void keep_as_on_disk(DiskImage& image, const DiskImage& disk,
                     const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (const auto found = disk.entries.find(path); found != disk.entries.end()) {
            image.entries[path] = found->second;
        } else {
            image.entries.erase(path);
        }
    }
}

/// Makes the disk what it could be after the power failed at the point of the kill. Gives false
/// when that variant does not apply there, or leaves what another variant left.
bool cut_power(const Scenario& scenario, const std::vector<Call>& calls, const Fault& fault) {
    VolatileDisk disk(*scenario.start);
    for (const Call& call : calls) {
        disk.follow(call, scenario.command.folder);
    }
    // The program was killed, so the disk holds all that it wrote. What differs was written by
    // the programs that it started, which strace does not follow.
    const DiskImage on_disk = disk.read_back();
    const std::vector<std::string> strays =
        differences(on_disk, *disk.after_power_cut(Keeping::all));
    const bool started_others =
        std::ranges::any_of(calls, [](const Call& call) { return call.kind == Call::Kind::start; });
    EXPECT_TRUE(strays.empty() || started_others)
        << "the model of the disk strays from the disk at " << strays.front();
    const auto image_of = [&](int variant) {
        auto image = disk.after_power_cut(static_cast<Keeping>(variant));
        if (image) {
            keep_as_on_disk(*image, on_disk, strays);
        }
        return image;
    };
    const auto image = image_of(fault.variant);
    for (int other = 0; image && other < fault.variant; ++other) {
        if (image_of(other) == image) {
            return false;
        }
    }
    if (image) {
        disk.lay_down(*image);
    }
    return image.has_value();
}

int failures_so_far() {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

struct Outcome {
    TracedRun run;
    bool played = true;
};

Outcome play(const Scenario& scenario, const std::optional<Fault>& fault) {
    SCOPED_TRACE(fault ? concat("'", fault->name(), "' on ", fault->at.path) : "undisturbed");
    Outcome outcome;
    EXPECT_NO_THROW({
        scenario.prepare();
        outcome.run = run_traced(scenario.command, fault);
        if (fault && fault->kind == Fault::Kind::power_cut) {
            outcome.played = cut_power(scenario, outcome.run.calls, *fault);
        }
        if (outcome.played) {
            scenario.finish(outcome.run, fault);
        }
    });
    return outcome;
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
    const TracedRun undisturbed = play(scenario, std::nullopt).run;
    const std::vector<Fault> points = points_of(undisturbed);
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_GT(points.size(), 10U);
    const std::vector<Fault> cuts =
        scenario.start ? power_cuts_in(undisturbed) : std::vector<Fault>{};

    const std::vector<Fault> chosen = chosen_from({points, cuts}, scenario.sample);
    std::size_t hits = 0;
    std::size_t played_cuts = 0;
    std::size_t failed = 0;
    for (const Fault& fault : chosen) {
        const int findings = failures_so_far();
        const Outcome outcome = play(scenario, fault);
        hits += outcome.run.was_hit ? 1 : 0;
        played_cuts += fault.kind == Fault::Kind::power_cut && outcome.played ? 1 : 0;
        failed += failures_so_far() > findings ? 1 : 0;
    }
    fmt::print(
        "{}: {} of {} points taken, {} hit; {} power cuts of {} possible laid down; {} "
        "failed\n",
        scenario.command.program.name(), chosen.size(), points.size() + cuts.size(), hits,
        played_cuts, cuts.size(), failed);
    // A file with a random name cannot be aimed at.
    EXPECT_GE(hits + 3, chosen.size());
}

}  // namespace zodovez::test
