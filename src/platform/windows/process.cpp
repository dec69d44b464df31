/*
 * Starts programs with CreateProcessW and follows them through the process handle. Arguments and
 * variables are first packed into the single command line and the single block that Windows
 * expects. The handle stays open until release, so the exit code can be fetched after the program
 * has ended.
 */
#include "platform/process.h"

#include <cwchar>
#include <memory>

#include "platform/native.h"
#include "platform/windows/system.h"

namespace zodovez::platform {
namespace {

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

/// In the form that the C library splits again: backslashes count double in front of a quote.
std::wstring quoted(std::wstring_view argument) {
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        // A quote gets one backslash more than stand before it, and those are already in the text:
        // one backslash and a quote become three backslashes and a quote.
        text.append(c == L'"' ? backslashes + 1 : 0, L'\\').push_back(c);
        backslashes = c == L'\\' ? backslashes + 1 : 0;
    }
    return text.append(backslashes, L'\\') + L'"';
}

std::wstring command_line(const Command& command) {
    // The program comes first, as the C library expects; an empty argument survives as a pair of
    // quotes.
    std::wstring line = quoted(wide(command.program));
    for (const std::string& argument : command.arguments) {
        line += L' ' + quoted(wide(argument));
    }
    return line;
}

std::wstring environment_with(const std::map<std::string, std::string>& added) {
    // Windows ignores case in these names, so "Path" and "PATH" must be one key. The map also
    // gives the sorted order that Windows asks of the block.
    const auto name_less = [](const std::wstring& a, const std::wstring& b) {
        return ::_wcsicmp(a.c_str(), b.c_str()) < 0;
    };
    std::map<std::wstring, std::wstring, decltype(name_less)> variables;
    for (const auto& [name, value] : added) {
        variables[wide(name)] = wide(value);
    }
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> own(
        ::GetEnvironmentStringsW(), ::FreeEnvironmentStringsW);
    for (const wchar_t* entry = own.get(); *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        // The names under which Windows keeps each drive's folder begin with "=" themselves.
        if (const wchar_t* sign = std::wcschr(entry + 1, L'=')) {
            // emplace leaves an existing key alone, so the added variables, entered first, win
            // over our own.
            variables.emplace(std::wstring(entry, sign), sign + 1);
        }
    }
    std::wstring block;
    for (const auto& [name, value] : variables) {
        block += name + L'=' + value + L'\0';
    }
    // Each entry ends with a null, and one more ends the block.
    return block + L'\0';
}

Handle inheritable_output(const Path& path) {
    if (path.empty()) {
        return {nullptr, ::CloseHandle};
    }
    // TRUE makes the handle inheritable; without it the started program could not write to the
    // file.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        native::fail(path, "geschrieben");
    }
    return {file, ::CloseHandle};
}

}  // namespace

Process Process::start(const Command& command) {
    // Must stay open until CreateProcessW has passed it on. Our own copy closes on return, and the
    // program keeps its inherited one.
    const Handle output = inheritable_output(command.output);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = output ? STARTF_USESTDHANDLES : 0;
    startup.hStdOutput = output.get();
    startup.hStdError = output.get();

    const std::wstring folder = wide(command.folder);
    PROCESS_INFORMATION started{};
    // Handles are inherited only when there is an output file. CreateProcessW may write into the
    // command line, so it gets a modifiable buffer, which lives until the call is over.
    if (!::CreateProcessW(wide(command.program).c_str(), command_line(command).data(), nullptr,
                          nullptr, output != nullptr, CREATE_UNICODE_ENVIRONMENT,
                          environment_with(command.environment).data(),
                          folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        native::fail(command.program, "gestartet");
    }
    ::CloseHandle(started.hThread);
    return Process(reinterpret_cast<std::intptr_t>(started.hProcess));
}

std::optional<int> Process::wait(std::chrono::milliseconds patience) {
    // A known exit code is given without asking again. With zero patience the wait only looks and
    // returns at once.
    if (!exit_code_ &&
        ::WaitForSingleObject(as_handle(handle_), static_cast<DWORD>(patience.count())) !=
            WAIT_TIMEOUT) {
        DWORD code = 0;
        ::GetExitCodeProcess(as_handle(handle_), &code);
        exit_code_ = static_cast<int>(code);
    }
    return exit_code_;
}

void Process::kill() {
    // 137 is 128 + 9, the code that the POSIX side gives for a program ended by SIGKILL.
    if (running()) {
        ::TerminateProcess(as_handle(handle_), 137);
        // TerminateProcess returns before the program has ended, so its end is awaited here, for a
        // minute at most.
        wait(std::chrono::minutes(1));
    }
}

void Process::release() noexcept {
    // Closing the handle does not end the program; 0 marks an object that was moved from.
    if (handle_ != 0) {
        ::CloseHandle(as_handle(handle_));
    }
}

unsigned long native::process_id() { return ::GetCurrentProcessId(); }

}  // namespace zodovez::platform
