#pragma once

#include <string_view>

#include "common/context.h"
#include "platform/process.h"

namespace zodovez::sample {

/// Makes the folders of one computer below `root`: the program folder, a Windows folder and a
/// drive C of its own.
Places make_places(const Path& root);

/// Copies a program into the program folder.
void install_program(const Places& site, const Path& program);

/// Starts an installed program on that computer, without a display and without pauses.
platform::Command command_for(const Places& site, std::string_view name);

}  // namespace zodovez::sample
