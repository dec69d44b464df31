/*
 * Runs programs as child processes with a time limit, and installs built ones at a site.
 */
#include "support/programs.h"

#include <utility>

#include "platform/file_system.h"
#include "support/folders.h"

namespace zodovez::test {

Outcome run(platform::Command command, std::chrono::milliseconds patience) {
    const TemporaryFolder folder;
    command.output = folder / "output.txt";
    auto process = platform::Process::start(command);
    const auto exit_code = process.wait(patience);
    // After a timeout the program still runs and must end before its output is read and the folder
    // goes. The missing exit code then turns into -1.
    process.kill();
    return {exit_code.value_or(-1), platform::read_file_if_present(command.output)};
}

Outcome run_tool(std::string_view tool, std::vector<std::string> arguments) {
    return run({Path::from_utf8(tool), {}, std::move(arguments)});
}

void install_programs(const Places& site, const std::vector<std::string_view>& names) {
    for (const std::string_view name : names) {
        sample::install_program(site, built_program(name));
    }
}

}  // namespace zodovez::test
