#include "webshop/intake/intake_note.h"

#include <fmt/format.h>

#include <cmath>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "platform/file_system.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

Path note_path(const Context& context) { return context.folder / "INTAKE.DAT"; }

}  // namespace

IntakeNote::IntakeNote(Context& context, std::string mail_id)
    : context_(context), mail_id_(std::move(mail_id)) {
    const std::string note = platform::read_file_if_present(note_path(context));
    std::string_view rest = note;
    if (take_piece(rest, crlf) != mail_id_) {
        return;
    }
    while (!rest.empty()) {
        const std::string_view line = take_piece(rest, crlf);
        gauges_.emplace(before(line, "="), std::llround(leading_number(after(line, "="))));
    }
}

void IntakeNote::once(const std::string& step, std::int64_t gauge,
                      const std::function<void()>& action) {
    if (has_begun(step) && gauge > gauges_.at(step)) {
        return;
    }
    gauges_[step] = gauge;
    std::string note = concat(mail_id_, crlf);
    for (const auto& [name, count] : gauges_) {
        note += fmt::format("{}={}\r\n", name, count);
    }
    platform::replace_file(note_path(context_), note);
    action();
}

std::optional<std::string> interrupted_mail(const Context& context) {
    const std::string note = platform::read_file_if_present(note_path(context));
    return note.empty() ? std::nullopt : std::optional(std::string(before(note, crlf)));
}

void drop_intake_note(Context& context) { delete_file(context, note_path(context)); }

}  // namespace zodovez::webshop
