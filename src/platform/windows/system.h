#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/path.h"

namespace zodovez::platform {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view text);
/// The path as Windows takes it.
std::wstring wide(const Path& path);

DateTime local_time_of(const FILETIME& time);

inline HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

/// Whether the last call failed because the file, or a folder above it, does not exist.
bool failed_as_missing();
/// Whether the last call failed because the file is protected or in use.
bool failed_as_denied();

}  // namespace zodovez::platform
