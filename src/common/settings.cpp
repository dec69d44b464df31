/*
 * Looks up "key=value" lines in the text of two settings files held in memory. Reading and
 * changing both go through holder_of, which picks the text that has the key, the first file before
 * the second.
 */
#include "common/settings.h"

#include "base/text.h"
#include "common/files.h"
#include "platform/file_system.h"

namespace zodovez {
namespace {

// The line break in front keeps "name=" from being found inside "filename=". The key is searched
// for in small letters.
std::string line_start_of(std::string_view key) { return concat(crlf, lower(key), "="); }

std::string_view value_in(std::string_view settings, std::string_view line_start) {
    return before(after(settings, line_start), crlf);
}

}  // namespace

Settings::Settings(const Places& places)
    : windows_(places.windows), init_(readdat(places.folder / "JOXFAKT.INI")) {}

std::string Settings::text(std::string_view key) {
    const std::string line_start = line_start_of(key);
    const std::string* holder = holder_of(line_start);
    return std::string(holder != nullptr ? value_in(*holder, line_start) : "");
}

std::variant<std::string, bool> Settings::read_init(std::string_view key) {
    std::string value = text(key);
    // Only the first three characters count, in either case, so ".t. yes" gives true.
    if (const std::string start = upper(value.substr(0, 3)); start == ".T." || start == ".F.") {
        return start == ".T.";
    }
    return value;
}

void Settings::change(std::string_view key, std::string_view value) {
    const std::string line_start = line_start_of(key);
    if (std::string* holder = holder_of(line_start)) {
        // Replaces just the characters between "=" and the line break, so the new value may be
        // longer or shorter.
        holder->replace(holder->find(line_start) + line_start.size(),
                        value_in(*holder, line_start).size(), value);
    }
}

std::string* Settings::holder_of(std::string_view line_start) {
    if (contains(init_, line_start)) {
        return &init_;
    }
    // Read only when a key is first missing from the other file. While the file does not exist,
    // each such lookup checks for it again.
    if (!init2_) {
        if (const Path file = windows_.for_reading("JOXWORK.INI"); platform::file_exists(file)) {
            init2_ = readdat(file);
        }
    }
    return init2_ && contains(*init2_, line_start) ? &*init2_ : nullptr;
}

}  // namespace zodovez
