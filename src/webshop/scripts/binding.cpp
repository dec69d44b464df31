/*
 * Turns a file name from a script into a path, walking down from one of two folders.
 */
#include "webshop/scripts/binding.h"

#include "base/text.h"
#include "webshop/scripts/statements.h"

namespace zodovez::webshop {

Path script_path(const Context& context, std::string_view name) {
    constexpr std::string_view attachments = "C:\\TEMP\\";
    name = trim(name);
    Path path = context.folder;
    if (begins_with(name, attachments)) {
        path = context.drive_c.for_writing("TEMP");
        name.remove_prefix(attachments.size());
    }
    // For `C:\TEMP\a\b.txt` the pieces are `a` and `b.txt`; one that `plain_child` refuses ends
    // the walk before a path is returned.
    for (const std::string_view piece : split(name, "\\")) {
        const auto child = path.plain_child(piece);
        if (!child) {
            throw Error(ErrorNumber::bad_argument,
                        "Ein Skript darf nur Dateien im Programmordner und in C:\\TEMP nennen.");
        }
        path = *child;
    }
    return path;
}

}  // namespace zodovez::webshop
