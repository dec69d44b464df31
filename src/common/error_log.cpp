/*
 * Turns an error into a text record, appends it to the program's log and shows it on a machine
 * with the marker file. Errors arrive in errhand, directly or by way of log_error, and leave their
 * number in the context's ErrorLog, from which lasterror hands it out. The record is first built
 * without its time, because that form is compared with the ones remembered.
 */
#include "common/error_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"

namespace zodovez {
namespace {

constexpr std::size_t remembered_records = 5;

/// "HAUPTMODUL" for "bool zodovez::synchronisation::hauptmodul(zodovez::Context&)".
std::string procedure_name(std::string_view signature) {
    // This goes first, because its own parenthesis would otherwise pass for the start of the
    // parameters.
    const std::string named = replace_all(signature, "(anonymous namespace)", "");
    const std::string_view qualified = before(named, "(");
    // Where no colon or blank is found, npos + 1 wraps to 0 and the whole name stays.
    return upper(qualified.substr(qualified.find_last_of(": ") + 1));
}

/// A message may quote outside input, which must not forge lines of the log.
std::string on_one_line(std::string message) {
    std::ranges::replace_if(
        message, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return message;
}

std::string stamp(const Context& context) {
    const DateTime now = context.clock.now();
    return concat(now.date.german(), "/",
                  now.time().substr(0, context.log.style.with_seconds ? 8 : 5), " ");
}

std::string description(const LogStyle& style, const Error& error) {
    return fmt::format("{}{}\r\nMeldung:{}\r\nCodezeile:{}/Zeile:{}\r\nModul:{}\r\n\r\n",
                       style.before_number, static_cast<int>(error.number()),
                       on_one_line(error.what()), Path::from_utf8(error.where().file_name()).name(),
                       error.where().line(), procedure_name(error.where().function_name()));
}

void remember(ErrorLog& log, const std::string& described) {
    log.last_written.push_front(described);
    // The oldest record drops off the back. The minimum keeps resize from filling a shorter list
    // with empty records.
    log.last_written.resize(std::min(log.last_written.size(), remembered_records));
}

Path log_file(const Context& context) {
    const LogStyle& style = context.log.style;
    return style.on_drive_c ? context.drive_c.for_writing(style.file) : context.folder / style.file;
}

}  // namespace

void errhand(Context& context, const Error& error) noexcept {
    ErrorLog& log = context.log;
    // Set before anything can return, so that lasterror also reports silent errors.
    log.last_error = error.number();
    if (error.number() == log.style.silent) {
        return;
    }
    try {
        // Without a file nothing is compared or remembered, so a repeated error is shown each
        // time.
        if (log.style.file.empty()) {
            warnung(context, concat(error.what(), " Weiter mit 'OK'..."));
            return;
        }
        const std::string described = description(log.style, error);
        const std::string record = stamp(context) + described;
        // Compared without the stamp, which would make a repeat look new as soon as the time moved
        // on.
        const bool fresh = std::ranges::find(log.last_written, described) == log.last_written.end();
        if (fresh) {
            // Remembered only after the append: if that throws, the same error is tried again next
            // time.
            platform::append_to_file(log_file(context), record);
            remember(log, described);
        }
        if ((fresh || log.style.shows_repeats) &&
            platform::file_exists(context.drive_c.for_reading("ZODOVEZ.DEV"))) {
            warnung(context, record);
        }
    } catch (const std::exception&) {
        // There is nowhere left to report to, and the run must go on.
    }
}

void log_error(Context& context, ErrorNumber number, std::string_view message,
               std::source_location where) {
    errhand(context, Error(number, message, where));
}

ErrorNumber lasterror(Context& context, bool reset) {
    return reset ? std::exchange(context.log.last_error, ErrorNumber::none)
                 : context.log.last_error;
}

}  // namespace zodovez
