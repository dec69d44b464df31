/*
 * Opens damaged table and index files, and reads, searches and changes them. The table target
 * takes all three files from the input and asks only that trouble ends in an `Error`. The index
 * target puts a damaged index beside a sound table of thirty parts, so it can also demand that
 * tags stay or become right. Both share the helpers for reading and writing, which wrap their
 * steps in `accepted` one by one so that a refusal doesn't hide what follows.
 */
#include <fmt/format.h>

#include "base/text.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "platform/file_system.h"
#include "table/table.h"

namespace zodovez::fuzz {
namespace {

void read_records(const Table& table) {
    for (const Record& record : table.records(Deleted::shown)) {
        for (const Field& field : table.structure().fields()) {
            // Guarded field by field: a value that is refused doesn't keep the next one from being
            // read.
            accepted([&] { record.value(field); });
        }
    }
}

void read_tags(const Table& table) {
    // One key each of text, number and date, tried on every tag whatever the type of its own keys.
    const Value keys[] = {std::string("A1"), 7.0, Date(2024, 3, 14)};
    for (const Tag& tag : table.tags()) {
        accepted([&] {
            for (const Record& record : table.records(tag)) {
                // Positions count from 1, so with 30 records both 0 and 31 fail. The exception of
                // a broken promise isn't an `Error` and gets past the surrounding `accepted`.
                require(record.position() > 0 && record.position() <= table.record_count(),
                        "a tag leads to records of the table");
            }
        });
        for (const Value& key : keys) {
            accepted([&] { table.find(tag, key); });
        }
    }
    // The findings don't matter here, as the index may be damaged. An `Error` goes on to the
    // caller.
    table.check_indexes();
}

void write_records(Table& table) {
    accepted([&] { table.append(table.blank_record()); });
    // Eight copies of record 1 bring equal keys into the tags at once.
    accepted([&] { table.append_all(std::vector(8, table.read(1))); });
    // Record 1 takes over the values of record 2, so its keys may have to move within the tags.
    accepted([&] { table.update(1, [&](Record& record) { record.assign(table.read(2)); }); });
    accepted([&] { table.remove(2); });
}

/// The input holds the files PARTS.DBF, PARTS.FPT and PARTS.CDX.
class TableTarget final : public Target {
public:
    void feed(std::string_view input) override {
        snapshot_.restore();
        for (const auto& [name, bytes] : files_in(input)) {
            // The names come unchecked from the input. Comparing them with these three keeps a
            // write from landing anywhere else.
            if (name == "PARTS.DBF" || name == "PARTS.FPT" || name == "PARTS.CDX") {
                platform::write_file(site_ / name, bytes);
            }
        }
        // Both tables go out of scope at the end of this step, before the next one asks for
        // exclusive access.
        accepted([&] {
            const Table table = Table::open(site_ / "PARTS.DBF", Access::read_only);
            accepted([&] { read_records(table); });
            accepted([&] { read_tags(table); });
            Table copy = Table::create(site_ / "COPY.DBF", table.structure());
            copy_records(table, copy);
        });
        accepted([&] {
            Table table = Table::open(site_ / "PARTS.DBF", Access::exclusive);
            write_records(table);
            // Packing follows the removal in write_records, so that there can be a deleted record
            // to drop.
            table.pack();
        });
    }

private:
    test::Site site_;
    Snapshot snapshot_{site_};
};

/// The input is the structural or the stand-alone index of a sound table.
class IndexTarget final : public Target {
public:
    void feed(std::string_view input) override {
        snapshot_.restore();
        const auto [name, bytes] = files_in(input).front();
        if (name == "PARTS.CDX") {
            platform::write_file(site_ / name, bytes);
            accepted([&] { use_structural_index(); });
        } else if (name == "PARTS.NDX") {
            platform::write_file(site_ / name, bytes);
            accepted([&] { use_stand_alone_index(); });
        }
    }

private:
    // The table is closed on return, before the snapshot reads its files.
    static test::Site& with_parts(test::Site& site) {
        Table table = Table::create(
            site / "PARTS.DBF",
            {Field::text("NR", 60), Field::number("PREIS", 8, 2), Field::date("DATUM")});
        for (int part = 0; part < 30; ++part) {
            Record record = table.blank_record();
            // As 7 and 30 have no common factor, each number from 0 to 29 comes once, but out of
            // order: 0, 7, 14, 21, 28, 5. Filled up with x, a key has 41 characters.
            record.set_text("NR", fmt::format("A{:x<40}", part * 7 % 30));
            // The prices run from 0 to 8 and repeat, while the dates below run from 1 to 30 March.
            record.set_number("PREIS", part % 9);
            record.set_date("DATUM", Date(2024, 3, 1 + part));
            table.append(record);
        }
        table.add_tag({"NR", "NR"});
        return site;
    }

    void use_structural_index() const {
        Table table = Table::open(site_ / "PARTS.DBF", Access::exclusive);
        // Noted before anything is written, because a damaged index can't be expected to be right
        // afterwards.
        const bool was_sound = table.check_indexes().empty();
        read_tags(table);
        write_records(table);
        require(!was_sound || table.check_indexes().empty(), "writing keeps sound tags sound");
        // Rebuilding must give right tags whatever state the input has left them in.
        table.reindex();
        require(table.check_indexes().empty(), "rebuilding mends the tags");
    }

    void use_stand_alone_index() const {
        Table table = Table::open(site_ / "PARTS.DBF", Access::exclusive);
        // The index is attached by hand with its expression, and no soundness is asked of it
        // afterwards.
        table.use_index(site_ / "PARTS.NDX", "NR");
        read_tags(table);
        write_records(table);
    }

    test::Site site_;
    Snapshot snapshot_{with_parts(site_)};
};

}  // namespace

std::unique_ptr<Target> table_target() { return std::make_unique<TableTarget>(); }
std::unique_ptr<Target> index_target() { return std::make_unique<IndexTarget>(); }

}  // namespace zodovez::fuzz
