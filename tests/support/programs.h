#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "platform/process.h"
#include "sample/installation.h"

namespace zodovez::test {

struct Outcome {
    int exit_code = 0;  ///< -1 when the program had to be killed
    std::string output;
};

/// Runs a program to its end and collects what it prints.
Outcome run(platform::Command command,
            std::chrono::milliseconds patience = std::chrono::seconds(120));
/// `run` for a tool of the system, given by its absolute path.
Outcome run_tool(std::string_view tool, std::vector<std::string> arguments);

/// Puts programs of this build into the program folder.
void install_programs(const Places& site, const std::vector<std::string_view>& names);
using sample::command_for;

}  // namespace zodovez::test
