#include "webshop/scripts/binding.h"

#include "base/text.h"

namespace zodovez::webshop {

Path script_path(const Context& context, std::string_view name) {
    Path path = context.folder;
    for (const std::string_view piece : split(trim(name), "\\")) {
        const auto child = path.plain_child(piece);
        if (!child) {
            throw Error(ErrorNumber::bad_argument,
                        "Ein Skript darf nur Dateien im Programmordner nennen.");
        }
        path = *child;
    }
    return path;
}

}  // namespace zodovez::webshop
