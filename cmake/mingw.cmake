# Cross-builds for 64-bit Windows with MinGW, against the libraries of tools/windows-libraries.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Only the POSIX thread model has std::thread and std::mutex.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

if("$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(WINDOWS_LIBRARY_PREFIX "$ENV{HOME}/.cache/zodovez/windows")
else()
  set(WINDOWS_LIBRARY_PREFIX "$ENV{XDG_CACHE_HOME}/zodovez/windows")
endif()

set(CMAKE_FIND_ROOT_PATH "${WINDOWS_LIBRARY_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without this, FindZLIB prefers the import library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# moc, rcc and uic are those of the host's Qt, which must be of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the host's Qt")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake"
    CACHE PATH "CMake packages of the host's Qt")
