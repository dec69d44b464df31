/*
 * Writes trace lines through one guarded path, which looks for TEST.INF again on each call.
 */
#include "webshop/trace.h"

#include "base/text.h"
#include "common/files.h"
#include "platform/file_system.h"

namespace zodovez::webshop {
namespace {

constexpr std::uint64_t longest_trace = 50000;

void append_line(Context& context, std::string_view text) {
    const Path trace = context.folder / "LOGINFO.LST";
    // The size is tested before the line is added, so a file of exactly 50000 still grows, and the
    // next line starts a new one.
    if (const auto entry = platform::entry_of(trace); entry && entry->size > longest_trace) {
        delete_file(context, trace);
    }
    platform::append_to_file(trace, concat(text, crlf));
}

}  // namespace

void protokoll_write(Context& context, std::string_view text) { trace_lines(context, {text}); }

void trace_lines(Context& context, std::initializer_list<std::string_view> lines) {
    // A failure here must not stop the work being traced; it does skip the lines that remain.
    attempt(context, [&] {
        if (platform::file_exists(context.folder / "TEST.INF")) {
            for (const std::string_view line : lines) {
                append_line(context, line);
            }
        }
    });
}

}  // namespace zodovez::webshop
