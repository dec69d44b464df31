#include "webshop/intake/bounces.h"

#include <algorithm>

#include "base/text.h"
#include "platform/file_system.h"
#include "webshop/tables.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

std::string_view first_piece_with_at(std::string_view text, std::string_view separator) {
    while (!text.empty()) {
        if (const std::string_view piece = take_piece(text, separator); contains(piece, "@")) {
            return piece;
        }
    }
    return {};
}

void blank_address(Context& context, IntakeNote& note, const Path& path, std::string_view address) {
    auto table = Table::try_open(path, Access::exclusive);
    if (!table) {
        throw Error(ErrorNumber::locked,
                    concat("Die Adresse '", address, "' bleibt in '", path.text(),
                           "', da die Datei fehlt oder ", "an anderer Stelle benutzt wird."));
    }
    const Field& email = table->field("EMAIL");
    std::vector<RecordNumber> holders;
    for (const Record& row : table->records()) {
        if (equal_ignoring_case(row.trimmed(email), address)) {
            holders.push_back(row.position());
        }
        context.ui.repaint();
    }
    if (!holders.empty()) {
        note.once("blank " + path.stem(), -std::ssize(holders), [&] {
            update_row(*table, holders.front(), [&](Record& row) { row.set_blank(email); });
            table->flush();
        });
    }
}

std::string_view log_of(MailType type) {
    switch (type) {
        case MailType::automatic_reply:
            return "LOG\\MAIL_BESTÄTIGT.LOG"_1252;
        case MailType::mailbox_full:
            return "LOG\\MAIL_POSTFACH_VOLL.LOG";
        default:
            return "LOG\\MAIL_USER_UNKNOWN.LOG";
    }
}

void list_address(IntakeNote& note, const Path& log, std::string_view address) {
    const auto entry = platform::entry_of(log);
    note.once("list", entry ? static_cast<std::int64_t>(entry->size) : 0,
              [&] { platform::append_to_file(log, concat(address, crlf)); });
}

}  // namespace

std::string bounced_address(std::string_view text) {
    const std::string line =
        replace_each(first_piece_with_at(text, "\n"),
                     {{"\r", ""}, {"<", ""}, {">", ""}, {"...", " "}, {":", " "}});
    std::string address = replace_each(first_piece_with_at(line, " "), {{",", "."}, {"\t", ""}});
    if (address.ends_with('.')) {
        address.pop_back();
    }
    return address;
}

void retire_address(Context& context, IntakeNote& note, std::string_view address, MailType type) {
    for (const std::string_view table : {orderdbf, address_table}) {
        attempt(context, [&] { blank_address(context, note, context.folder / table, address); });
    }
    attempt(context, [&] { list_address(note, context.folder / log_of(type), address); });
}

}  // namespace zodovez::webshop
