/*
 * Carries out file and folder operations with Windows calls. Paths are widened for each call and
 * need no search for their spelling. Removing something that is already gone and making a folder
 * that exists count as success, while renaming and listing throw when they fail.
 */
#include "platform/file_system.h"

#include <memory>

#include "base/text.h"
#include "platform/native.h"
#include "platform/windows/system.h"

namespace zodovez::platform {
namespace {

// The halves 1 and 5 give 4'294'967'301.
std::uint64_t joined(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

}  // namespace

std::optional<Entry> entry_of(const Path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Any failure gives nothing, be the file missing or out of reach.
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return Entry{path, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                 (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0,
                 joined(data.nFileSizeHigh, data.nFileSizeLow),
                 local_time_of(data.ftLastWriteTime)};
}

std::vector<native::Name> native::names_in(const Path& folder) {
    WIN32_FIND_DATAW data{};
    HANDLE first = ::FindFirstFileW(wide(folder / "*").c_str(), &data);
    if (first == INVALID_HANDLE_VALUE) {
        if (!failed_as_missing()) {
            fail(folder, "als Verzeichnis gelesen");
        }
        return {};
    }
    // Ends the search on every way out, also when an error is thrown.
    const std::unique_ptr<void, decltype(&::FindClose)> search(first, ::FindClose);
    // Without its star the pattern is the folder with the separator already in place, ready for a
    // name to follow.
    const std::string prefix = (folder / "*").utf8();
    std::vector<Name> names;
    // FindFirstFileW has already delivered the first entry, so the body runs before the next is
    // fetched.
    do {
        if (const std::string name = narrow(data.cFileName); name != "." && name != "..") {
            names.push_back({Path::from_utf8(prefix.substr(0, prefix.size() - 1) + name),
                             (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                             (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        }
    } while (::FindNextFileW(search.get(), &data));
    // The loop ends on errors too; only this code means that the list is complete.
    if (::GetLastError() != ERROR_NO_MORE_FILES) {
        fail(folder, "als Verzeichnis gelesen");
    }
    return names;
}

void rename(const Path& from, const Path& to) {
    // Windows does not replace when a folder is involved, so the flag is left out for one, and
    // renaming it to a name in use fails. Writing through makes the call return only after the
    // move has reached the disk.
    const DWORD replacing = folder_exists(from) ? 0 : MOVEFILE_REPLACE_EXISTING;
    if (!::MoveFileExW(wide(from).c_str(), wide(to).c_str(), replacing | MOVEFILE_WRITE_THROUGH)) {
        native::fail(from, concat("in '", to.text(), "' umbenannt"));
    }
}

bool remove_file(const Path& path) {
    // False when somebody has the file open without leave to delete it, or when it is read-only.
    return ::DeleteFileW(wide(path).c_str()) || failed_as_missing();
}

void set_read_only(const Path& path, bool read_only) {
    const std::wstring name = wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    // For a missing file `attributes` has all bits set and `wanted` means nothing, so the test
    // below comes before any use of it.
    const DWORD wanted = read_only ? attributes | FILE_ATTRIBUTE_READONLY
                                   : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (attributes != INVALID_FILE_ATTRIBUTES && wanted != attributes) {
        ::SetFileAttributesW(name.c_str(), wanted);
    }
}

// Rights come from the folder here, and a program is known by its extension.
void restrict_to_owner(const Path& /*path*/) {}
void make_executable(const Path& /*path*/) {}

bool native::make_folder(const Path& folder) {
    // CreateDirectoryW reports the same error for a file of that name, so folder_exists tells the
    // two apart.
    return ::CreateDirectoryW(wide(folder).c_str(), nullptr) ||
           (::GetLastError() == ERROR_ALREADY_EXISTS && folder_exists(folder));
}

bool remove_folder(const Path& folder) {
    // After a failure, finding nothing under the path also counts as removed; a folder with
    // content gives false.
    return ::RemoveDirectoryW(wide(folder).c_str()) || !entry_of(folder);
}

// The file system journals its folders itself, and `rename` writes through.
void flush_folder(const Path& /*folder*/) {}

}  // namespace zodovez::platform
