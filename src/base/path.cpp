/*
 * Checks file names from outside and edits paths held as one UTF-8 string with "/" between names;
 * names and extensions go in and come out in code page 1252. Joining and `parent` pass through
 * `from_utf8` again, so their result is normalised and loses the exact-spelling mark.
 * `with_extension` and `with_suffix` change a copy instead, which keeps it.
 */
#include "base/path.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace zodovez {
namespace {

/// Windows takes these names for devices, whatever extension follows them.
bool names_a_device(std::string_view name) {
    // Cut at the first dot, then trimmed: "con .tar.gz" gives "CON".
    const std::string stem = upper(trim_right(before(name, ".")));
    constexpr std::array<std::string_view, 7> devices = {"CON",    "PRN",     "AUX",   "NUL",
                                                         "CONIN$", "CONOUT$", "CLOCK$"};
    // Exactly four characters, so "COM1" is refused and "COM10" passes. Windows counts the
    // superscript digits too.
    const bool port = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
                      contains("0123456789¹²³"_1252, stem.substr(3));
    return port || std::ranges::find(devices, stem) != devices.end();
}

bool is_forbidden(char c) {
    // Without the cast, bytes from 0x80 up could be negative and umlauts would count as control
    // characters.
    return static_cast<unsigned char>(c) < ' ' || c == '\x7F' ||
           std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

/// Where the last name begins. Without a separator, npos + 1 is the start.
std::size_t start_of_name(std::string_view utf8) { return utf8.rfind('/') + 1; }

/// Where the extension begins, or the end.
std::size_t start_of_extension(std::string_view utf8) {
    const auto dot = utf8.rfind('.');
    // A dot in a folder's name does not count: "a.b/c" has no extension.
    return dot == std::string_view::npos || dot < start_of_name(utf8) ? utf8.size() : dot;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name.size() <= 255 && std::ranges::none_of(name, is_forbidden) &&
           !contains(name, "..") && !name.ends_with('.') && !name.ends_with(' ') &&
           !names_a_device(name);
}

Path Path::from_utf8(std::string_view utf8) {
    Path path;
    path.utf8_ = utf8;
    std::ranges::replace(path.utf8_, '\\', '/');
    // "/" and "C:/" keep their slash, because without it they would no longer name the root.
    while (path.utf8_.size() > 1 && path.utf8_.ends_with('/') && !path.utf8_.ends_with(":/")) {
        path.utf8_.pop_back();
    }
    return path;
}

Path Path::operator/(std::string_view relative) const {
    // An empty path adds no "/", which would turn a relative name into an absolute one.
    return from_utf8(concat(utf8_, empty() || utf8_.ends_with('/') ? "" : "/", to_utf8(relative)));
}

std::optional<Path> Path::plain_child(std::string_view name) const {
    return is_plain_file_name(name) ? std::optional(*this / name) : std::nullopt;
}

Path Path::exactly_spelled() const {
    Path path = *this;
    path.exactly_spelled_ = true;
    return path;
}

bool Path::is_absolute() const {
    // "C:/x" is absolute, "C:x" is not.
    return utf8_.starts_with('/') || (utf8_.size() > 2 && utf8_.substr(1, 2) == ":/");
}

// "a/b" is cut to "a/" and normalised to "a"; a lone name gives an empty path, and a root gives
// itself.
Path Path::parent() const { return from_utf8(utf8_.substr(0, start_of_name(utf8_))); }

std::string Path::name() const { return zodovez::from_utf8(utf8_.substr(start_of_name(utf8_))); }

std::string Path::stem() const { return with_extension("").name(); }

std::string Path::extension() const {
    return zodovez::from_utf8(utf8_.substr(start_of_extension(utf8_)));
}

Path Path::with_extension(std::string_view extension) const {
    Path path = *this;
    path.utf8_.resize(start_of_extension(utf8_));
    return path.with_suffix(extension);
}

Path Path::with_suffix(std::string_view suffix) const {
    Path path = *this;
    path.utf8_ += to_utf8(suffix);
    return path;
}

std::string Path::text() const { return replace_all(zodovez::from_utf8(utf8_), "/", "\\"); }

}  // namespace zodovez
