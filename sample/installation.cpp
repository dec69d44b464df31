/*
 * Gives each computer of the demo its own folders and programs, and describes how to start a
 * program so that it finds these folders through its environment.
 */
#include "sample/installation.h"

#include "platform/file_system.h"

namespace zodovez::sample {

Places make_places(const Path& root) {
    Places places{root / "Zodovez", {root / "Windows"}, {root / "C"}};
    for (const Path& folder : {places.folder, places.windows.folder, places.drive_c.folder}) {
        platform::make_folders(folder);
    }
    return places;
}

void install_program(const Places& site, const Path& program) {
    platform::copy_file(program, site.folder / program.name());
    platform::make_executable(site.folder / program.name());
}

// Nothing is started here: the caller may still set the output before starting the command. Qt
// tries the platforms in the order listed, so offscreen comes first.
platform::Command command_for(const Places& site, std::string_view name) {
    return {.program = site.folder / name,
            .folder = site.folder,
            .environment = {{"WINDIR", site.windows.folder.utf8()},
                            {"ZODOVEZ_DRIVE_C", site.drive_c.folder.utf8()},
                            {"ZODOVEZ_PACE", "0"},
                            {"QT_QPA_PLATFORM", "offscreen;windows"}}};
}

}  // namespace zodovez::sample
