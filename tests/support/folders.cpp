/*
 * Gives tests their places on the disk: a scratch folder that lasts as long as its object, paths
 * below fixed or configured roots, and a recursive copy.
 */
#include "support/folders.h"

#include <fmt/format.h>

#include <random>

#include "base/literal.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace zodovez::test {

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    // The space and the letter outside ASCII put the quoting and encoding of paths to the test
    // wherever this folder is used.
    const auto name = fmt::format("zodovez prüfung {:x}{:x}"_1252, random(), random());
    path_ = platform::temporary_folder() / name;
    platform::make_folders(path_.exactly_spelled());
}

TemporaryFolder::~TemporaryFolder() { platform::remove_tree(path_); }

Path in_checkout(std::string_view relative) { return Path::from_utf8(ZODOVEZ_CHECKOUT) / relative; }

Path fixture(std::string_view relative) { return in_checkout("tests\\fixtures") / relative; }

// Nothing when the variable is unset, so callers must cope without samples.
std::optional<Path> foreign_sample(std::string_view relative) {
    const auto samples = platform::environment_variable("ZODOVEZ_FOREIGN_SAMPLES");
    return samples ? std::optional(Path::from_utf8(*samples) / relative) : std::nullopt;
}

Path built_program(std::string_view name) { return Path::from_utf8(ZODOVEZ_PROGRAMS) / name; }

// `to` must not lie within `from`: it is made before the folders are listed, so the copy would
// descend into itself.
void copy_tree(const Path& from, const Path& to) {
    platform::make_folders(to);
    for (const Path& file : platform::list_files(from)) {
        platform::copy_file(file, to / file.name());
    }
    for (const Path& folder : platform::list_folders(from)) {
        copy_tree(folder, to / folder.name());
    }
}

}  // namespace zodovez::test
