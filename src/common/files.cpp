/*
 * Deletes files with patience, reads them whole and answers small questions about files and
 * folders. Deletion first turns the path into a list of files, then goes over that list again and
 * again until it is empty or the attempts run out.
 */
#include "common/files.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"
#include "common/waits.h"
#include "platform/file_system.h"

namespace zodovez {
namespace {

std::vector<Path> matching_files(const Path& path) {
    const std::string& name = path.utf8();
    // Wildcards count only behind the last slash. Without a slash, npos + 1 is 0 and the whole
    // text is searched.
    if (name.find_first_of("*?", name.rfind('/') + 1) != std::string::npos) {
        return platform::list_files(path.parent(), path.name());
    }
    return platform::file_exists(path) ? std::vector{path} : std::vector<Path>{};
}

bool remove_even_read_only(const Path& file) {
    // Windows refuses to delete a file while its read-only flag is set.
    setreadonly(file, false);
    return platform::remove_file(file);
}

}  // namespace

bool delete_file(Context& context, const Path& path) {
    constexpr int most_attempts = 31;
    auto left = matching_files(path);
    for (int attempts = 1;; ++attempts) {
        // Only files that could not be removed stay for the next round. A path that matched
        // nothing succeeds here at once.
        std::erase_if(left, remove_even_read_only);
        // Checked before the wait, so 31 attempts have 30 pauses between them.
        if (left.empty() || attempts == most_attempts) {
            return left.empty();
        }
        wait_for_others(context, std::chrono::seconds(1));
    }
}

bool delete_table(Context& context, const Path& table) {
    // A table that cannot be deleted keeps its memo file and index, as the chain stops at the
    // first failure.
    return delete_file(context, table) && delete_file(context, table.with_extension(".FPT")) &&
           delete_file(context, table.with_extension(".CDX"));
}

void setreadonly(const Path& path, bool read_only) { platform::set_read_only(path, read_only); }

std::string readdat(const Path& path) {
    try {
        return platform::read_file_if_present(path);
    } catch (const Error&) {
        return {};
    }
}

bool check_ordner_bis_999(const Path& prefix) {
    const std::string stem = prefix.name();
    return std::ranges::any_of(platform::list_folders(prefix.parent(), stem + "???"),
                               [&](const Path& folder) {
                                   // The pattern also lets letters through: for the stem "A",
                                   // "A012" counts, "A01x" and "A000" do not.
                                   const std::string number = folder.name().substr(stem.size());
                                   return is_digits(number) && number != "000";
                               });
}

bool SizeWatch::change_filesize(const Path& path) {
    const auto entry = platform::entry_of(path);
    if (!entry) {
        return false;
    }
    // Stores the new size and yields the former one, which is empty on the first call.
    const auto earlier = std::exchange(filesize_, entry->size);
    return earlier && earlier != filesize_;
}

}  // namespace zodovez
