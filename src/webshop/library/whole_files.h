#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"

namespace zodovez::webshop {

/// Makes the text the file's whole content. Throws when it cannot.
void writedat(const Path& path, std::string_view text);

/// The file's size in bytes; 0 when there is none.
std::uint64_t filesize(const Path& path);

/// Copies a file, in up to 20 tries. False, after a warning, when the target stays as it was.
bool kopiere_datei(Context& context, const Path& source, const Path& target);

}  // namespace zodovez::webshop
