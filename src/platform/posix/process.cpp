/*
 * Starts programs with posix_spawn and learns of their end by polling waitpid. The exit code is
 * kept once it is known, because the system hands it out a single time; running, kill and release
 * all rely on wait for that.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "base/text.h"
#include "platform/native.h"
#include "platform/posix/names.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> environment_with(const std::map<std::string, std::string>& added) {
    std::vector<std::string> variables;
    for (char** own = environ; *own != nullptr; ++own) {
        // An added variable replaces our own of the same name, so no name is passed on twice from
        // both sources.
        if (!added.contains(std::string(before(*own, "=")))) {
            variables.emplace_back(*own);
        }
    }
    for (const auto& [name, value] : added) {
        variables.push_back(concat(name, "=", value));
    }
    return variables;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// null at the end is how posix_spawn finds the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Process Process::start(const Command& command) {
    auto arguments = command.arguments;
    // By convention the first argument is the program itself.
    arguments.insert(arguments.begin(), spelled_as_on_disk(command.program));
    auto variables = environment_with(command.environment);
    const std::string output = spelled_as_on_disk(command.output);
    const std::string folder = spelled_as_on_disk(command.folder);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The actions run in the order in which they are added. The file is opened before the change
    // of folder, so a relative output path counts from our folder. Both streams share one opening
    // and thus one position, and do not overwrite each other.
    if (!output.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!folder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t id = 0;
    const int cause = ::posix_spawn(&id, arguments.front().c_str(), &actions, nullptr,
                                    pointers_to(arguments).data(), pointers_to(variables).data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (cause != 0) {
        // posix_spawn returns its error, while native::fail looks for it in errno.
        errno = cause;
        native::fail(command.program, "gestartet");
    }
    return Process(id);
}

std::optional<int> Process::wait(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!exit_code_) {
        int status = 0;
        if (::waitpid(static_cast<pid_t>(handle_), &status, WNOHANG) != 0) {
            // A program ended by SIGKILL, which is signal 9, gives 137.
            exit_code_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            // The deadline is checked after waitpid, so a patience of zero still asks once;
            // running() depends on that.
            break;
        } else {
            std::this_thread::sleep_for(2ms);
        }
    }
    return exit_code_;
}

void Process::kill() {
    // Once the exit code has been collected, the system may give the id to another process, so
    // only a running program gets the signal.
    if (running()) {
        ::kill(static_cast<pid_t>(handle_), SIGKILL);
        wait(1min);
    }
}

void Process::release() noexcept {
    // 0 marks an object that was moved from, and waitpid would take it for any child of our group.
    // The wait without patience collects a program that has ended and leaves a running one alone.
    if (handle_ != 0) {
        wait({});
    }
}

unsigned long native::process_id() { return static_cast<unsigned long>(::getpid()); }

}  // namespace zodovez::platform
