#include "platform/environment.h"

#include <fmt/format.h>

#include "base/error.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/native.h"

namespace zodovez::platform {
namespace {

bool can_write(const Path& path) {
    if (file_exists(path)) {
        return File::try_open(path, Access::shared).has_value();
    }
    const Path folder = folder_exists(path) ? path : path.parent();
    const Path probe = folder / fmt::format("ZODOVEZ{}.$$$", native::process_id());
    const bool created = File::try_open(probe, Access::shared, Creation::anew).has_value();
    remove_file(probe);
    return created;
}

void try_to_make(const Path& folder) {
    try {
        make_folders(folder);
    } catch (const Error&) {
        // The caller's write then fails and names the file.
    }
}

}  // namespace

Path SystemFolder::for_reading(std::string_view name) const {
    return !substitute.empty() && entry_of(substitute / name) ? substitute / name : folder / name;
}

Path SystemFolder::for_writing(std::string_view name) const {
    Path path = for_reading(name);
    try_to_make(path.parent());
    if (!substitute.empty() && !can_write(path)) {
        path = substitute / name;
        try_to_make(path.parent());
    }
    return path;
}

}  // namespace zodovez::platform
