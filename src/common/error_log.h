#pragma once

#include <deque>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

#include "base/error.h"

namespace zodovez {

struct Context;

/// What differs between the programs' error logs. A program without a file shows its errors.
struct LogStyle {
    std::string_view file;  ///< in the program folder, unless `on_drive_c`
    bool on_drive_c = false;
    bool with_seconds = false;
    std::string_view before_number;          ///< such as "6.01/Nr.:"
    ErrorNumber silent = ErrorNumber::none;  ///< only remembered, never written
    bool shows_repeats = false;              ///< on a developer's machine
};

/// A program's error log and what it remembers.
struct ErrorLog {
    LogStyle style;
    ErrorNumber last_error = ErrorNumber::none;
    std::deque<std::string> last_written{};  ///< five at most, without their time
};

/// Appends a record to the error log, unless it repeats one of the last five, and shows it where
/// `C:\ZODOVEZ.DEV` exists. Never fails.
void errhand(Context& context, const Error& error) noexcept;

/// `errhand` for a fault that was found without being thrown.
void log_error(Context& context, ErrorNumber number, std::string_view message,
               std::source_location where = std::source_location::current());

/// The number of the last error, which `reset` then clears.
ErrorNumber lasterror(Context& context, bool reset = false);

/// The edge of a step: runs it, and when it fails, logs the failure and gives false.
template <class Step>
bool attempt(Context& context, Step&& step,
             std::source_location where = std::source_location::current()) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        errhand(context, error);
    } catch (const std::exception& error) {
        log_error(context, ErrorNumber::unexpected, error.what(), where);
    }
    return false;
}

}  // namespace zodovez
