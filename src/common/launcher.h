#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "platform/process.h"

namespace zodovez {

/// The other programs, as far as one program can start and see them.
class Launcher {
public:
    virtual ~Launcher() = default;
    /// Starts `program` in `folder`, without arguments and without waiting. Throws when it cannot.
    virtual void start(const Path& program, const Path& folder) = 0;
    /// Whether the program that was started last still runs.
    virtual bool last_started_runs() = 0;
    /// Waits until the program that was started last has ended, for `patience` at most. Returns at
    /// once when it has ended already.
    virtual void wait_for_last_started(std::chrono::milliseconds patience) = 0;
    virtual bool service_answers(std::string_view name, const Path& folder) = 0;
};

class SystemLauncher final : public Launcher {
public:
    void start(const Path& program, const Path& folder) override;
    bool last_started_runs() override;
    void wait_for_last_started(std::chrono::milliseconds patience) override;
    bool service_answers(std::string_view name, const Path& folder) override;

private:
    std::vector<platform::Process> started_;
};

}  // namespace zodovez
