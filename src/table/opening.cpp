#include <chrono>
#include <utility>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "table/open_table.h"
#include "table/table.h"

namespace zodovez {
namespace {

using platform::Creation;
using platform::File;
using storage::OpenTable;

bool is_refusal(const Error& error) {
    return error.number() == ErrorNumber::file_missing ||
           error.number() == ErrorNumber::access_denied;
}

std::unique_ptr<OpenTable> open_as_found(const Path& path, Access access) {
    return std::make_unique<OpenTable>(File::open(path, access), access);
}

void recover(OpenTable& table) {
    if (const auto header = table.locks.header()) {
        if (const auto flushed = table.indexes.flushed_records()) {
            table.data.drop_unwritten(*flushed);
        }
        table.data.drop_surplus();
    }
    table.indexes.recover();
}

bool needs_recovery(OpenTable& table) {
    return table.data.access() != Access::read_only && table.indexes.was_interrupted();
}

/// Does nothing while others have the table open.
void recover_alone(const Path& path) {
    try {
        if (const auto table = open_as_found(path, Access::exclusive); needs_recovery(*table)) {
            recover(*table);
        }
    } catch (const Error& error) {
        if (!is_refusal(error)) {
            throw;
        }
    }
}

std::unique_ptr<OpenTable> open_recovered(const Path& path, Access access) {
    auto table = open_as_found(path, access);
    if (access == Access::read_only && table->indexes.was_interrupted() &&
        table->indexes.flushed_records()) {
        // A power cut left records and tags that disagree, which a reader must not see. So it
        // mends them as a writer would, where it may.
        table.reset();
        try {
            open_recovered(path, Access::shared);
        } catch (const Error& error) {
            if (!is_refusal(error) && error.number() != ErrorNumber::read_only) {
                throw;
            }
        }
        table = open_as_found(path, access);
    }
    if (access == Access::shared && needs_recovery(*table)) {
        table.reset();
        recover_alone(path);
        table = open_as_found(path, access);
    }
    if (needs_recovery(*table)) {
        recover(*table);
    }
    return table;
}

/// An empty table goes with any whole memo file, so an old one is emptied only afterwards.
void put_empty_table(const Path& path, const Structure& structure, std::optional<File> old) {
    const bool replaces = old.has_value();
    const std::string no_memos = storage::MemoFile::empty_content();
    storage::Replacement table(path);
    platform::write_file(table.path(), storage::empty_table_content(structure));
    // A power cut must find the old table or a whole new one.
    platform::flush_file(table.path());
    std::optional<File> memos;
    if (structure.has_memos()) {
        memos = File::open(storage::memo_path(path), Access::exclusive,
                           replaces ? Creation::if_missing : Creation::anew);
        if (memos->size() < no_memos.size()) {
            memos->write(0, no_memos);
            memos->flush();
            // A new memo file's name must be on the disk before the table's that needs it.
            platform::flush_folder(path.parent());
        }
        if (!replaces) {
            memos.reset();
        }
    }
    table.take_place(std::move(old));
    // The old memos go only once no power cut can bring back the old table.
    platform::flush_folder(path.parent());
    if (memos) {
        memos->write(0, no_memos);
        memos->flush();
        memos->truncate(no_memos.size());
    } else if (replaces && !structure.has_memos()) {
        platform::remove_file(storage::memo_path(path));
    }
    if (replaces) {
        platform::remove_file(storage::index_path(path));
    }
}

/// Nothing while somebody else has the file open.
std::optional<File> take_turn(const Path& path) {
    try {
        return File::open(path, Access::exclusive, Creation::if_missing);
    } catch (const Error& error) {
        if (error.number() != ErrorNumber::access_denied) {
            throw;
        }
        return std::nullopt;
    }
}

/// Creates the table unless another program does so first. A working file that only one can have
/// open decides whose turn it is.
void create_if_missing(const Path& path, const Structure& structure) {
    using namespace std::chrono_literals;
    const Path turn_path = storage::working_file(path, ".LCK");
    for (int attempt = 0; attempt < 250 && !platform::file_exists(path); ++attempt) {
        if (auto turn = take_turn(turn_path)) {
            if (!platform::file_exists(path)) {
                put_empty_table(path, structure, std::nullopt);
            }
            turn->close_and_remove();
        } else {
            platform::SystemClock().sleep(20ms);
        }
    }
}

}  // namespace

Table Table::open(const Path& path, Access access) { return Table(open_recovered(path, access)); }

std::optional<Table> Table::try_open(const Path& path, Access access) {
    try {
        return open(path, access);
    } catch (const Error& error) {
        if (!is_refusal(error)) {
            throw;
        }
        return std::nullopt;
    }
}

Table Table::create(const Path& path, const Structure& structure) {
    put_empty_table(path, structure,
                    platform::file_exists(path) ? std::optional(File::open(path, Access::exclusive))
                                                : std::nullopt);
    auto table = std::make_unique<OpenTable>(storage::reclaim(path), Access::exclusive);
    table->newly_created = true;
    return Table(std::move(table));
}

std::optional<Table> Table::open_or_create(const Path& path, const Structure& structure,
                                           Access access) {
    const bool missing = !platform::file_exists(path);
    if (missing) {
        create_if_missing(path, structure);
    }
    auto table = try_open(path, access);
    if (table) {
        table->table_->newly_created = missing;
    }
    return table;
}

std::vector<Path> files_of_table(const Path& path) {
    std::vector<Path> files{path, storage::memo_path(path), storage::index_path(path)};
    std::erase_if(files, [](const Path& file) { return !platform::file_exists(file); });
    return files;
}

}  // namespace zodovez
