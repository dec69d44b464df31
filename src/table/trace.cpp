#include "table/trace.h"

#include "platform/file_system.h"

namespace zodovez::storage {

Trace::Trace(const Path& index) : path_(working_file(index, ".TRC")) {}

bool Trace::exists() const { return platform::file_exists(path_); }

void Trace::mark_moving() {
    write(State::moving);
    file().flush();
    platform::flush_folder(path_.parent());
}

void Trace::withdraw() {
    file_.reset();
    auto alone = File::try_open(path_, Access::exclusive);
    if (alone && state_of(*alone) == State::at_rest) {
        alone.reset();
        platform::remove_file(path_);
    }
}

Trace::State Trace::state_of(const File& file) {
    char byte = 0;
    file.read(0, {&byte, 1});
    const auto state = static_cast<State>(byte);
    return state == State::writing || state == State::moving ? state : State::at_rest;
}

File& Trace::file() {
    if (!file_) {
        file_ = File::open(path_, Access::shared, platform::Creation::if_missing);
    }
    return *file_;
}

void Trace::write(State state) { file().write(0, std::string(1, static_cast<char>(state))); }

}  // namespace zodovez::storage
