#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace zodovez::platform {

/// A program to start. No shell is involved. Arguments and variables are UTF-8.
struct Command {
    Path program;
    Path folder;  ///< its working folder
    std::vector<std::string> arguments{};
    std::map<std::string, std::string> environment{};  ///< added to our own
    Path output{};  ///< when set, the file that takes both output streams
};

/// A started program. It goes on running when this object ends.
class Process {
public:
    /// Starts without waiting; throws when the program cannot be started.
    static Process start(const Command& command);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    /// The exit code, or nothing when the program still runs after `patience`. A program that a
    /// signal ended gives 128 and the signal's number.
    std::optional<int> wait(std::chrono::milliseconds patience);
    bool running() { return !wait({}); }
    /// Ends the program at once and waits for that.
    void kill();

private:
    explicit Process(std::intptr_t handle) : handle_(handle) {}
    void release() noexcept;

    std::intptr_t handle_;
    std::optional<int> exit_code_;
};

}  // namespace zodovez::platform
