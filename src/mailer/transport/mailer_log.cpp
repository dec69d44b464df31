/*
 * Writes the mailer's failures to its log and keeps that log from growing without bound.
 */
#include "mailer/transport/mailer_log.h"

#include "base/text.h"
#include "mailer/transport/addresses.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr std::uint64_t largest_log = 512 * 1024;

}  // namespace

void rotate_log(const Path& folder) noexcept {
    try {
        const Path log = folder / mailer_log.file;
        // A missing log is left alone, and so is one of exactly 524288 bytes.
        if (const auto entry = platform::entry_of(log); entry && entry->size > largest_log) {
            platform::rename(log, log.with_extension(".OLD"));
        }
    } catch (const std::exception&) {
        // Somebody has the log open; the next entry tries again.
    }
}

void log_failure(Context& context, std::string_view account, std::string_view doing,
                 const std::exception& cause) {
    // Rotating comes first, so that the new entry opens the fresh log instead of moving away with
    // the old one.
    rotate_log(context.folder);
    const std::string message =
        on_one_line(concat("Konto '", account, "', ", doing, ": ", cause.what()));
    // An Error brings its own number and place; other exceptions are logged as unexpected, with
    // their text alone.
    if (const auto* error = dynamic_cast<const Error*>(&cause)) {
        log_error(context, error->number(), message, error->where());
    } else {
        log_error(context, ErrorNumber::unexpected, message);
    }
}

}  // namespace zodovez::mailer
