#include "mailer/queue/rescue.h"

#include <algorithm>
#include <string>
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

/// Where a rescued table is made whole before it takes the damaged one's place.
Path rescue_folder(const Path& path) { return path.with_suffix(".RESCUED"); }

/// Says that the rescued table is whole, and names its files.
Path completion_mark(const Path& path) { return rescue_folder(path) / "COMPLETE"; }

/// Sets the damaged files aside as *.BAD and moves the rescued ones into their place. The mark
/// names the rescued files, so after an interruption this goes on where it stopped.
void complete_rescue(const Path& path) {
    const Path rescued = rescue_folder(path);
    const std::string listed = platform::read_file(completion_mark(path));
    std::vector<std::string_view> names = split(listed, "\n");
    std::erase(names, "");
    const auto waiting = [&](std::string_view name) {
        return platform::file_exists(rescued / std::string(name));
    };
    if (std::ranges::all_of(names, waiting)) {
        for (const Path& file : files_of_table(path)) {
            platform::rename(file, file.with_suffix(".BAD"));
        }
    }
    for (const std::string_view name : names) {
        if (waiting(name)) {
            platform::rename(rescued / std::string(name), path.parent() / std::string(name));
        }
    }
    platform::flush_folder(path.parent());
    platform::remove_file(completion_mark(path));
    platform::remove_folder(rescued);
}

/// The rows go into a new table that takes the damaged one's place only when it is whole on the
/// disk, so an interruption loses none of them.
void rescue(Context& context, const Path& path) {
    const std::vector<Record> rows = readable_rows(context, path);
    const Path rescued = rescue_folder(path);
    platform::remove_tree(rescued);
    platform::make_folders(rescued);
    if (!rows.empty()) {
        Table table = Table::create(rescued / path.name(), rows.front().structure());
        for (const Record& row : rows) {
            append_row(table, row);
        }
        table.flush();
    }
    std::vector<std::string> names;
    for (const Path& file : files_of_table(rescued / path.name())) {
        names.push_back(file.name());
    }
    platform::write_file(completion_mark(path), join(names, "\n"));
    platform::flush_file(completion_mark(path));
    platform::flush_folder(rescued);
    platform::flush_folder(path.parent());
    complete_rescue(path);
}

}  // namespace

void with_rescue(Context& context, std::string_view name, const std::function<void()>& step) {
    if (const Path path = context.folder / name; platform::file_exists(completion_mark(path))) {
        complete_rescue(path);
    }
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
