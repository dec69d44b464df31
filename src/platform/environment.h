#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

namespace zodovez::platform {

/// The value in UTF-8; nothing when the variable is unset or empty.
std::optional<std::string> environment_variable(const std::string& name);

Path current_folder();
Path temporary_folder();

/// A folder of the system in which the programs keep files under fixed names, although an
/// ordinary user may not be allowed to write there.
struct SystemFolder {
    Path folder;
    /// Where Windows redirects such writes; empty on other systems.
    Path substitute{};

    /// The place to read `name` from: the substitute if it has that name, else the folder.
    Path for_reading(std::string_view name) const;
    /// The place to write `name` to, such that `for_reading` finds it: the folder where that can
    /// be written, else the substitute. The folder of the result exists if it can be made.
    Path for_writing(std::string_view name) const;
};

/// `WINDIR`; where that is unset, `zodovez` in the user's configuration folder.
SystemFolder windows_folder();
/// `ZODOVEZ_DRIVE_C`; where that is unset, the root of drive C on Windows and elsewhere `zodovez`
/// in the user's state folder.
SystemFolder drive_c();

/// The names in the Windows dial-up phonebook; none on other systems.
std::vector<std::string> dial_up_entries();

}  // namespace zodovez::platform
