#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/path.h"

// Files and folders as wholes. Failures throw an `Error`, unless a result reports them.

namespace zodovez::platform {

struct Entry {
    Path path;  ///< in a listing, as the folder spells it
    bool is_folder = false;
    bool read_only = false;
    std::uint64_t size = 0;
    DateTime modified;
};

std::optional<Entry> entry_of(const Path& path);
bool file_exists(const Path& path);
bool folder_exists(const Path& path);

/// The entries whose names match `pattern`, hidden ones too, sorted by their names in capitals.
/// A missing folder has none.
std::vector<Entry> list_entries(const Path& folder, std::string_view pattern = "*");
std::vector<Path> list_files(const Path& folder, std::string_view pattern = "*");
std::vector<Path> list_folders(const Path& folder, std::string_view pattern = "*");

std::string read_file(const Path& path);
/// An empty text when there is no such file.
std::string read_file_if_present(const Path& path);
/// Creates or overwrites the file in place, without flushing it.
void write_file(const Path& path, std::string_view bytes);

enum class Readers { everybody, owner };
/// Writes beside the file, flushes and renames: readers and crashes see the old or the new content.
void replace_file(const Path& path, std::string_view bytes, Readers readers = Readers::everybody);

enum class Flush { no, yes };
/// Appends in one piece, also when other programs append at the same time. Creates the file.
void append_to_file(const Path& path, std::string_view bytes, Flush flush = Flush::no);
/// Copies the content; an existing target is overwritten in place.
void copy_file(const Path& from, const Path& to, Flush flush = Flush::no);

/// Renames a file or folder; a file takes the place of an existing one. On Windows this fails
/// while somebody has either file open.
void rename(const Path& from, const Path& to);
/// True when the file is gone afterwards. On Windows a file that is open or read-only stays.
bool remove_file(const Path& path);
/// Does nothing when there is no such file.
void set_read_only(const Path& path, bool read_only);
/// Takes the right to read the file from other users, where the system has such a right.
void restrict_to_owner(const Path& path);
/// Gives the right to run the file, where the system has such a right.
void make_executable(const Path& path);

/// Makes the folder and those above it, as far as they are missing, and puts each on the disk.
void make_folders(const Path& folder);
/// The same, but a new folder is there for sure only once its parent has been flushed.
void make_unflushed_folders(const Path& folder);
/// Removes an empty folder. True when it is gone afterwards.
bool remove_folder(const Path& folder);
/// Removes a folder with all that is in it, without following links. True when it is gone.
bool remove_tree(const Path& folder);

void flush_file(const Path& path);
/// Puts the creations, renamings and removals in the folder on the disk.
void flush_folder(const Path& folder);

}  // namespace zodovez::platform
