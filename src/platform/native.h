#pragma once

#include <source_location>
#include <string_view>
#include <vector>

#include "base/path.h"

// What each system's half gives to the code that both share. Not for use outside this folder.

namespace zodovez::platform::native {

struct Name {
    Path path;
    bool is_folder = false;  ///< a link to a folder is one
    bool is_link = false;
};

/// The folder's entries in any order; none when it is missing.
std::vector<Name> names_in(const Path& folder);

/// Makes one folder. True when it exists afterwards.
bool make_folder(const Path& folder);

/// Throws for the system call that has just failed: "Die Datei 'X' konnte nicht `done` werden".
[[noreturn]] void fail(const Path& path, std::string_view done,
                       std::source_location where = std::source_location::current());

unsigned long process_id();

}  // namespace zodovez::platform::native
