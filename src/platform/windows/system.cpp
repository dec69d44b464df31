/*
 * Converts text between UTF-8 and UTF-16 for Windows calls, turns file times into local date and
 * time, and sorts the thread's last error into the program's error numbers. `native::fail` leans
 * on the two `failed_as` functions, and each of these reads `GetLastError` for itself. They must
 * therefore be called before any other Windows call can replace that value.
 */
#include "platform/windows/system.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "platform/native.h"

namespace zodovez::platform {

std::wstring wide(std::string_view utf8) {
    // UTF-16 needs at most as many units as UTF-8 has bytes, so one call is enough: "ü" turns two
    // bytes into one unit. The result is then cut to the number of units written, which is 0 for
    // empty text.
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                              static_cast<int>(text.size()))));
    return text;
}

std::string narrow(std::wstring_view text) {
    // One unit becomes three bytes at most, as "€" does. A surrogate pair has room for six and
    // takes four.
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

std::wstring wide(const Path& path) {
    std::wstring text = wide(path.utf8());
    std::ranges::replace(text, L'/', L'\\');
    return text;
}

DateTime local_time_of(const FILETIME& time) {
    // This road takes the summer time of that moment, so a file's time does not move twice a year.
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    ::FileTimeToSystemTime(&time, &utc);
    ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    // The second part is the milliseconds since midnight: 01:02:03.004 gives ((1 * 60 + 2) * 60 +
    // 3) * 1000 + 4 = 3723004.
    return {Date(local.wYear, local.wMonth, local.wDay),
            ((local.wHour * 60 + local.wMinute) * 60 + local.wSecond) * 1000 + local.wMilliseconds};
}

bool failed_as_missing() {
    const DWORD cause = ::GetLastError();
    return cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND ||
           cause == ERROR_INVALID_NAME || cause == ERROR_DIRECTORY;
}

bool failed_as_denied() {
    const DWORD cause = ::GetLastError();
    return cause == ERROR_ACCESS_DENIED || cause == ERROR_SHARING_VIOLATION ||
           cause == ERROR_WRITE_PROTECT || cause == ERROR_PRIVILEGE_NOT_HELD ||
           cause == ERROR_DELETE_PENDING;
}

void native::fail(const Path& path, std::string_view done, std::source_location where) {
    const DWORD cause = ::GetLastError();
    const bool full = cause == ERROR_DISK_FULL || cause == ERROR_HANDLE_DISK_FULL;
    // The wording in `done` decides between reading and writing only when the error code belongs
    // to none of the groups above it.
    const auto number = full                        ? ErrorNumber::disk_full
                        : failed_as_missing()       ? ErrorNumber::file_missing
                        : failed_as_denied()        ? ErrorNumber::access_denied
                        : done.ends_with("gelesen") ? ErrorNumber::read_failed
                                                    : ErrorNumber::write_failed;
    throw Error(number,
                fmt::format("Die Datei '{}' konnte nicht {} werden (Windows-Fehler {}).",
                            path.text(), done, cause),
                where);
}

}  // namespace zodovez::platform
