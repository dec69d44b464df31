#include <fmt/format.h>

#include <set>

#include "support/faults/power_cut.h"
#include "support/faults/sweep.h"
#include "support/programs.h"
#include "table/tables.h"

// A real process is killed, or finds the disk full, at each call that changes a file.

namespace zodovez::test {
namespace {

std::string row_of(const Record& record) {
    return concat(record.text("NR"), record.raw("PREIS"), record.text("NOTIZ"));
}

/// The records that are not deleted, in stored order.
std::vector<std::string> rows_of(const Table& table) {
    std::vector<std::string> rows;
    for (const Record& record : table.records()) {
        rows.push_back(row_of(record));
    }
    return rows;
}

/// The records of `now` that a power cut tore at a border of 512 bytes while they were changed in
/// place: they hold the bytes of `after` before the border and those of `before` behind it.
std::set<RecordNumber> torn_in_place(const std::string& now, const std::string& before,
                                     const std::string& after) {
    constexpr std::size_t sector = 512;
    const auto number_at = [&](std::size_t at) {
        return static_cast<unsigned char>(now.at(at)) +
               256U * static_cast<unsigned char>(now.at(at + 1));
    };
    const std::size_t header = number_at(8);
    const std::size_t length = number_at(10);
    std::set<RecordNumber> torn;
    for (std::size_t at = header;
         at + length <= std::min({now.size(), before.size(), after.size()}); at += length) {
        const std::size_t border = (at / sector + 1) * sector - at;
        const std::string_view record = std::string_view(now).substr(at, length);
        if (border < length && record != before.substr(at, length) &&
            record == after.substr(at, border) + before.substr(at + border, length - border)) {
            torn.insert(static_cast<RecordNumber>((at - header) / length + 1));
        }
    }
    return torn;
}

class Interruption : public testing::TestWithParam<std::string> {
protected:
    Interruption() {
        {
            Table table = create_parts(folder_ / "PARTS.DBF");
            table.use_index(folder_ / "FREI.NDX", "NR");
            for (int i = 1; i <= 150; ++i) {
                table.append(part(table, fmt::format("{}-alt", i), i, std::string(i, 'm')));
            }
            table.remove(1);
            table.remove(70);
            before_ = rows_of(table);
        }
        before_bytes_ = platform::read_file(folder_ / "PARTS.DBF");
    }

    platform::Command writer() const {
        return {Path::from_utf8(ZODOVEZ_TABLE_WRITER), folder_.path(), {GetParam()}};
    }

    /// Before any mending, every record is whole and none that should stay is lost. Only a record
    /// that is changed in place may be torn, which nothing finds; the run again writes it whole.
    void expect_readable(const Path& path, const std::optional<Fault>& fault) const {
        const bool tears = fault && fault->kind == Fault::Kind::power_cut &&
                           fault->variant == static_cast<int>(Keeping::torn);
        const std::set<RecordNumber> torn =
            tears ? torn_in_place(platform::read_file(path), before_bytes_, after_bytes_)
                  : std::set<RecordNumber>{};
        const auto has = [](const auto& list, const std::string& row) {
            return std::ranges::find(list, row) != list.end();
        };
        const Table table = Table::open(path, Access::read_only);
        std::vector<std::string> rows;
        for (const Record& record : table.records()) {
            std::string row = row_of(record);
            if (has(before_, row) || has(after_, row)) {
                rows.push_back(std::move(row));
            } else {
                ASSERT_TRUE(torn.contains(record.position())) << row;
            }
        }
        for (const std::string& row : before_) {
            ASSERT_TRUE(has(rows, row) || !has(after_, row)) << row;
        }
    }

    /// Whether the point lies behind the last flush of the undisturbed run, when all that it wrote
    /// to the table came before that flush: its work is then on the disk for sure.
    bool behind_the_last_flush(const Call& point) const {
        const auto& calls = undisturbed_calls_;
        const auto at = std::ranges::find_if(calls, [&](const Call& call) {
            return call.name == point.name && call.ordinal == point.ordinal;
        });
        const auto last_flush = std::find_if(calls.rbegin(), calls.rend(), [](const Call& call) {
                                    return call.kind == Call::Kind::flush;
                                }).base();
        const bool written_before = std::none_of(last_flush, calls.end(), [](const Call& call) {
            return (call.kind == Call::Kind::write || call.kind == Call::Kind::truncate) &&
                   !call.path.ends_with(".TRC");
        });
        return point.kind != Call::Kind::create && last_flush != calls.begin() && written_before &&
               at >= last_flush;
    }

    void finish(const TracedRun& outcome, const std::optional<Fault>& fault) {
        const Path path = folder_ / "PARTS.DBF";
        if (!fault) {
            EXPECT_EQ(outcome.exit_code, 0);
            after_ = rows_of(Table::open(path, Access::read_only));
            after_bytes_ = platform::read_file(path);
            undisturbed_calls_ = outcome.calls;
        } else if (fault->kind == Fault::Kind::full_disk) {
            EXPECT_THAT(outcome.output, testing::StartsWith("error 56: "));
        }
        if (fault && behind_the_last_flush(fault->at)) {
            ASSERT_EQ(rows_of(Table::open(path, Access::read_only)), after_);
        }
        expect_readable(path, fault);
        {
            Table table = Table::open(path, Access::shared);
            table.use_index(folder_ / "FREI.NDX", "NR");
            ASSERT_THAT(table.check_indexes(), IsEmpty());
            ASSERT_TRUE(table.remove(table.append(part(table, "dazwischen", 0, "Notiz")).value()));
        }
        // Started again, and then once more.
        for (int run_number = 0; run_number < 2; ++run_number) {
            ASSERT_EQ(run(writer()).exit_code, 0);
            const Table table = Table::open(path, Access::read_only);
            ASSERT_EQ(rows_of(table), after_);
            ASSERT_THAT(table.check_indexes(), IsEmpty());
        }
    }

    TemporaryFolder folder_;
    std::vector<std::string> before_;
    std::vector<std::string> after_;
    std::string before_bytes_;
    std::string after_bytes_;
    std::vector<Call> undisturbed_calls_;
};

TEST_P(Interruption, LeavesATableThatIsReadMendedAndWrittenOn) {
    const Snapshot start({folder_.path()});
    sweep({writer(), [&] { start.restore(); },
           [&](const auto& outcome, const auto& fault) { finish(outcome, fault); }, 100, &start});
}

INSTANTIATE_TEST_SUITE_P(Tasks, Interruption,
                         testing::Values("import", "import-alone", "append", "pack", "clear",
                                         "create"),
                         [](const auto& task) { return replace_all(task.param, "-", "_"); });

class CopyInterruption : public Interruption {
protected:
    /// The table is removed only once its copy is whole, and the next runs finish the work.
    void finish_copy(const TracedRun& outcome, const std::optional<Fault>& fault) const {
        const Path original = folder_ / "PARTS.DBF";
        const Path copy = folder_ / "KOPIE.DBF";
        if (!fault) {
            EXPECT_EQ(outcome.exit_code, 0);
        }
        if (!platform::file_exists(original)) {
            ASSERT_EQ(rows_of(Table::open(copy, Access::read_only)), before_);
        }
        for (int run_number = 0; run_number < 2; ++run_number) {
            ASSERT_EQ(run(writer()).exit_code, 0);
            ASSERT_EQ(rows_of(Table::open(copy, Access::read_only)), before_);
            ASSERT_THAT(files_of_table(original), IsEmpty());
        }
    }
};

TEST_P(CopyInterruption, RemovesTheTableOnlyOnceItsCopyIsWhole) {
    const Snapshot start({folder_.path()});
    sweep({writer(), [&] { start.restore(); },
           [&](const auto& outcome, const auto& fault) { finish_copy(outcome, fault); }, 100,
           &start});
}

INSTANTIATE_TEST_SUITE_P(Tasks, CopyInterruption, testing::Values("copy"));

}  // namespace
}  // namespace zodovez::test
