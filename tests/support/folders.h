#pragma once

#include <optional>
#include <string_view>

#include "base/path.h"

namespace zodovez::test {

/// A new, empty folder that is removed with all it holds. Its name has a blank and an umlaut.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const Path& path() const { return path_; }
    Path operator/(std::string_view relative) const { return path_ / relative; }

private:
    Path path_;
};

/// A file or folder of the checkout, such as "docs\\orderpost.md".
Path in_checkout(std::string_view relative);
/// A file or folder under tests/fixtures. Copy it before writing to it.
Path fixture(std::string_view relative);
/// A file or folder under `ZODOVEZ_FOREIGN_SAMPLES`. Without it, a test skips itself.
std::optional<Path> foreign_sample(std::string_view relative);
/// A program of this build, such as "MAILER.EXE".
Path built_program(std::string_view name);

/// Copies the content of a folder with its subfolders; the copies can be written.
void copy_tree(const Path& from, const Path& to);

}  // namespace zodovez::test
