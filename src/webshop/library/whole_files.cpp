#include "webshop/library/whole_files.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/waits.h"
#include "platform/file_system.h"

namespace zodovez::webshop {
namespace {

constexpr int most_copy_attempts = 20;
constexpr std::chrono::seconds between_copy_attempts{4};

}  // namespace

void writedat(const Path& path, std::string_view text) { platform::replace_file(path, text); }

std::uint64_t filesize(const Path& path) {
    const auto entry = platform::entry_of(path);
    return entry && !entry->is_folder ? entry->size : 0;
}

bool kopiere_datei(Context& context, const Path& source, const Path& target) {
    if (!platform::file_exists(source)) {
        warnung(context, viewtext(context, 2312, {source.text()}));
        return false;
    }
    setreadonly(source, false);
    setreadonly(target, false);
    for (int i = 0; i < most_copy_attempts; ++i) {
        if (attempt(context, [&] { writedat(target, platform::read_file(source)); })) {
            return true;
        }
        wait_for_others(context, between_copy_attempts);
    }
    warnung(context, viewtext(context, 2311, {source.text(), target.text()}));
    return false;
}

}  // namespace zodovez::webshop
