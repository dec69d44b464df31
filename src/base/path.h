#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zodovez {

/// Whether a name from outside may be used as a file name: 1 to 255 characters, no separator,
/// drive, wildcard or control character, no "..", no trailing dot or blank, no Windows device.
bool is_plain_file_name(std::string_view name);

/// The place of a file or folder. The platform layer finds it without regard to letter case.
class Path {
public:
    Path() = default;
    /// A path as the system spells it: from the environment, a file dialog or a listing.
    static Path from_utf8(std::string_view utf8);

    /// Appends a relative path of the program's own, such as "DATEN\\DATA001.DBF".
    Path operator/(std::string_view relative) const;
    /// Appends a name from outside, provided that it is a plain file name. No other road leads
    /// from a mail, a package or a table's content to a path.
    std::optional<Path> plain_child(std::string_view name) const;

    /// The same path, with the promise that its last name exists in no other letter case. That
    /// spares the search through a large folder when the file is not there yet.
    Path exactly_spelled() const;
    bool is_exactly_spelled() const { return exactly_spelled_; }

    bool empty() const { return utf8_.empty(); }
    bool is_absolute() const;
    Path parent() const;
    /// "DATA001.DBF", "DATA001" and ".DBF".
    std::string name() const;
    std::string stem() const;
    std::string extension() const;
    /// `extension` includes its dot.
    Path with_extension(std::string_view extension) const;
    /// The path with `suffix` put behind its whole name.
    Path with_suffix(std::string_view suffix) const;

    /// For the system: UTF-8, with "/" between the names.
    const std::string& utf8() const { return utf8_; }
    /// For messages: code page 1252, with backslashes.
    std::string text() const;

    friend bool operator==(const Path& a, const Path& b) { return a.utf8_ == b.utf8_; }

private:
    std::string utf8_;
    bool exactly_spelled_ = false;
};

}  // namespace zodovez
