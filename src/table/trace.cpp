#include "table/trace.h"

#include "platform/file_system.h"

namespace zodovez::storage {
namespace {

constexpr std::string_view writing = "1";
constexpr std::string_view at_rest = "0";

bool is_marked(const File& file) { return read_bytes(file, 0, 1) == writing; }

}  // namespace

Trace::Trace(const Path& index) : path_(working_file(index, ".TRC")) {}

bool Trace::exists() const { return platform::file_exists(path_); }

bool Trace::marked() { return is_marked(file()); }

void Trace::mark_durably() {
    mark();
    file().flush();
    platform::flush_folder(path_.parent());
}

void Trace::withdraw() {
    file_.reset();
    auto alone = File::try_open(path_, Access::exclusive);
    if (alone && !is_marked(*alone)) {
        alone.reset();
        platform::remove_file(path_);
    }
}

File& Trace::file() {
    if (!file_) {
        file_ = File::open(path_, Access::shared, platform::Creation::if_missing);
    }
    return *file_;
}

void Trace::write(bool marked) { file().write(0, marked ? writing : at_rest); }

}  // namespace zodovez::storage
