/*
 * Starts programs and keeps their processes, newest last, so that questions about the last one go
 * to the back of the list.
 */
#include "common/launcher.h"

#include "platform/service.h"

namespace zodovez {

void SystemLauncher::start(const Path& program, const Path& folder) {
    // Ended processes are dropped here, which keeps the list from growing with every start.
    std::erase_if(started_, [](platform::Process& process) { return !process.running(); });
    started_.push_back(platform::Process::start({program, folder}));
}

bool SystemLauncher::last_started_runs() { return !started_.empty() && started_.back().running(); }

void SystemLauncher::wait_for_last_started(std::chrono::milliseconds patience) {
    if (!started_.empty()) {
        started_.back().wait(patience);
    }
}

bool SystemLauncher::service_answers(std::string_view name, const Path& folder) {
    return platform::service_answers(name, folder);
}

}  // namespace zodovez
