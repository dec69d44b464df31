/*
 * Asks Windows for environment variables, special folders, dial-up entries and local time. The
 * texts are fetched as wide characters through one helper and narrowed, and the system folders
 * come with the second place where Windows may keep their redirected files.
 */
#include "platform/environment.h"

#include "platform/windows/system.h"

#include <ras.h>
#include <raserror.h>

#include "base/text.h"
#include "platform/clock.h"

namespace zodovez::platform {
namespace {

/// Calls a function that fills a buffer and gives the length of what it put there.
template <class Getter>
std::string text_from(Getter get) {
    // A variable holds at most 32767 characters, so there is room for the longest and its
    // terminator.
    std::wstring buffer(32768, L'\0');
    // A failed call gives the length 0 and thus an empty text.
    buffer.resize(get(buffer.data(), static_cast<DWORD>(buffer.size())));
    return narrow(buffer);
}

/// Windows keeps a redirected file under the path that it has on its drive.
SystemFolder with_substitute(const Path& folder) {
    const auto own = environment_variable("LOCALAPPDATA");
    const std::string_view on_drive = after(folder.utf8(), ":");
    if (!own || on_drive.empty()) {
        return {folder};
    }
    // With "D:/Local" in the variable, "C:/Windows" gets the substitute
    // "D:/Local/VirtualStore/Windows".
    return {folder, Path::from_utf8(concat(*own, "/VirtualStore", on_drive))};
}

}  // namespace

std::optional<std::string> environment_variable(const std::string& name) {
    std::string value = text_from([&](wchar_t* buffer, DWORD size) {
        return ::GetEnvironmentVariableW(wide(name).c_str(), buffer, size);
    });
    // A variable that is set but empty counts as not set.
    return value.empty() ? std::nullopt : std::optional(std::move(value));
}

Path current_folder() {
    return Path::from_utf8(text_from(
        [](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); }));
}

Path temporary_folder() {
    return Path::from_utf8(
        text_from([](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); }));
}

SystemFolder windows_folder() {
    return with_substitute(Path::from_utf8(
        environment_variable("WINDIR").value_or(text_from(::GetWindowsDirectoryW))));
}

SystemFolder drive_c() {
    return with_substitute(
        Path::from_utf8(environment_variable("ZODOVEZ_DRIVE_C").value_or("C:/")));
}

std::vector<std::string> dial_up_entries() {
    std::vector<RASENTRYNAMEW> entries(1);
    DWORD count = 0;
    DWORD outcome = ERROR_BUFFER_TOO_SMALL;
    // The first call may only learn the size needed, and the list can grow before the next, so
    // there are up to three tries.
    for (int tries = 0; tries < 3 && outcome == ERROR_BUFFER_TOO_SMALL; ++tries) {
        // Windows reads the structure's size from the first entry and refuses the call without it.
        entries.front().dwSize = sizeof(RASENTRYNAMEW);
        auto size = static_cast<DWORD>(entries.size() * sizeof(RASENTRYNAMEW));
        outcome = ::RasEnumEntriesW(nullptr, nullptr, entries.data(), &size, &count);
        // If five entries are needed, the next try has room for six. The vector never shrinks, so
        // the results of a successful call stay.
        entries.resize(std::max<std::size_t>(entries.size(), size / sizeof(RASENTRYNAMEW) + 1));
    }
    std::vector<std::string> names;
    // Any failure, like a lack of entries, gives an empty list.
    for (DWORD i = 0; outcome == ERROR_SUCCESS && i < count; ++i) {
        names.push_back(from_utf8(narrow(entries[i].szEntryName)));
    }
    return names;
}

DateTime local_time(std::chrono::milliseconds since_epoch) {
    constexpr std::int64_t milliseconds_from_1601_to_1970 = 11'644'473'600'000;
    // FILETIME counts steps of 100 ns from 1601, 10'000 to a millisecond: 0 becomes
    // 116'444'736'000'000'000.
    const auto ticks =
        static_cast<std::uint64_t>(since_epoch.count() + milliseconds_from_1601_to_1970) * 10'000;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    return local_time_of(time);
}

}  // namespace zodovez::platform
