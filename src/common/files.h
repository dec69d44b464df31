#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/context.h"

namespace zodovez {

/// Deletes the file, or all that match wildcards in its name, read-only or not. A file in use is
/// tried 31 times, a second apart. True when none is left.
bool delete_file(Context& context, const Path& path);

/// `delete_file` for a table, then for its memo file and structural index.
bool delete_table(Context& context, const Path& table);

/// Sets or clears the read-only flag of one file, if it exists.
void setreadonly(const Path& path, bool read_only);

/// The file's bytes; empty when it cannot be read.
std::string readdat(const Path& path);

/// Whether one of the folders `prefix` + "001" to `prefix` + "999" exists.
bool check_ordner_bis_999(const Path& prefix);

/// Notices that a file grows or shrinks.
class SizeWatch {
public:
    /// True when the size differs from the one seen last; false at first and for a missing file.
    bool change_filesize(const Path& path);

private:
    std::optional<std::uint64_t> filesize_;
};

}  // namespace zodovez
