#include "webshop/intake/intake_note.h"

#include <fmt/format.h>

#include <cmath>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "mailer/queue/inbox.h"
#include "platform/file_system.h"
#include "webshop/tables.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

Path note_path(const Context& context) { return context.folder / "INTAKE.DAT"; }

/// How many rows at the end of the table have that fingerprint. Unlike the number of records, this
/// tells whether a row was appended even if the table has been packed since.
std::int64_t copies_at_end(const Table& table, std::string_view row,
                           std::initializer_list<std::string_view> fields) {
    std::int64_t copies = 0;
    for (RecordNumber position = table.record_count();
         position > 0 && fingerprint(table.read(position), fields) == row; --position) {
        ++copies;
    }
    return copies;
}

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
        const std::string_view state = after(line, "=");
        steps_.emplace(before(line, "="),
                       Step{std::llround(leading_number(state)), std::string(after(state, " "))});
    }
}

void IntakeNote::once(const std::string& step, std::int64_t gauge,
                      const std::function<void()>& action) {
    if (!has_begun(step) || gauge <= steps_.at(step).gauge) {
        begin(step, {gauge});
        action();
    }
}

void IntakeNote::append_once(const std::string& step, Table& table, const Record& row,
                             std::initializer_list<std::string_view> fields) {
    if (!has_begun(step) ||
        copies_at_end(table, steps_.at(step).row, fields) <= steps_.at(step).gauge) {
        const std::string print = fingerprint(row, fields);
        begin(step, {copies_at_end(table, print, fields), print});
        append_row(table, row);
    }
    table.flush();
}

void IntakeNote::begin(const std::string& name, Step step) {
    steps_[name] = std::move(step);
    std::string note = concat(mail_id_, crlf);
    for (const auto& [key, begun] : steps_) {
        note += fmt::format("{}={}\r\n", key, join_words({std::to_string(begun.gauge), begun.row}));
    }
    platform::replace_file(note_path(context_), note);
}

std::optional<std::string> interrupted_mail(const Context& context) {
    const std::string note = platform::read_file_if_present(note_path(context));
    return note.empty() ? std::nullopt : std::optional(std::string(before(note, crlf)));
}

void drop_stale_intake_note(Context& context) {
    if (const auto id = interrupted_mail(context); id && !mailer::inbox_holds(context, *id)) {
        drop_intake_note(context);
    }
}

void drop_intake_note(Context& context) { delete_file(context, note_path(context)); }

}  // namespace zodovez::webshop
