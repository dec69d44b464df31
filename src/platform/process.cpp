/*
 * Moves a process handle between objects and leaves 0 in the source, whose release then does
 * nothing.
 */
#include "platform/process.h"

#include <utility>

namespace zodovez::platform {

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), exit_code_(other.exit_code_) {}

Process& Process::operator=(Process&& other) noexcept {
    // Assigning to itself would otherwise release the handle it keeps.
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, 0);
        exit_code_ = other.exit_code_;
    }
    return *this;
}

Process::~Process() { release(); }

}  // namespace zodovez::platform
