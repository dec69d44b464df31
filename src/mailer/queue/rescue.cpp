#include "mailer/queue/rescue.h"

#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/rows.h"
#include "table/table.h"

namespace zodovez::mailer {
namespace {

/// False, after a log entry, when the step meets damage. Other failures are thrown.
bool finds_no_damage(Context& context, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        if (error.number() != ErrorNumber::memo_damaged &&
            error.number() != ErrorNumber::table_damaged) {
            throw;
        }
        errhand(context, error);
        return false;
    }
}

/// Addresses and subject, by which the user can ask for the mail again.
std::string description_of(const Record& row) {
    std::vector<std::string> texts;
    for (const auto* field : {"ABSENDER", "EMAILTO", "BETREFF", "SUBJECT"}) {
        if (row.structure().find(field) != nullptr) {
            texts.push_back(row.trimmed(field));
        }
    }
    return join(texts, ", ");
}

std::vector<Record> readable_rows(Context& context, const Path& path) {
    std::vector<Record> rows;
    finds_no_damage(context, [&] {
        const Table table = Table::open(path, Access::exclusive);
        for (const Record& row : table.records()) {
            if (Record copy = table.blank_record();
                finds_no_damage(context, [&] { copy.assign(row); })) {
                rows.push_back(std::move(copy));
            } else {
                log_error(context, ErrorNumber::memo_damaged,
                          concat("Eine E-Mail in ", path.name(),
                                 " ist nicht mehr lesbar: ", description_of(row)));
            }
        }
    });
    return rows;
}

void rescue(Context& context, const Path& path) {
    const std::vector<Record> rows = readable_rows(context, path);
    for (const auto& file : files_of_table(path)) {
        platform::rename(file, file.with_suffix(".BAD"));
    }
    if (rows.empty()) {
        return;
    }
    Table table = Table::create(path, rows.front().structure());
    for (const Record& row : rows) {
        append_row(table, row);
    }
    table.flush();
}

}  // namespace

void with_rescue(Context& context, std::string_view name, const std::function<void()>& step) {
    if (!finds_no_damage(context, step)) {
        rescue(context, context.folder / name);
        step();
    }
}

void rescue_if_damaged(Context& context, std::string_view name) {
    with_rescue(context, name, [&] {
        if (const auto table = Table::try_open(context.folder / name, Access::read_only)) {
            for (Record row : table->records()) {
                row.load_memos();
            }
        }
    });
}

}  // namespace zodovez::mailer
