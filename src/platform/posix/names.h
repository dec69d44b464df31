#pragma once

#include <string>

#include "base/path.h"

namespace zodovez::platform {

/// The path as the disk spells it: each name that exists in another letter case only is replaced
/// by that spelling.
std::string spelled_as_on_disk(const Path& path);

}  // namespace zodovez::platform
