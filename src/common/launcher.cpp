#include "common/launcher.h"

#include "platform/service.h"

namespace zodovez {

void SystemLauncher::start(const Path& program, const Path& folder) {
    std::erase_if(started_, [](platform::Process& process) { return !process.running(); });
    started_.push_back(platform::Process::start({program, folder}));
}

bool SystemLauncher::last_started_runs() { return !started_.empty() && started_.back().running(); }

bool SystemLauncher::service_answers(std::string_view name, const Path& folder) {
    return platform::service_answers(name, folder);
}

}  // namespace zodovez
