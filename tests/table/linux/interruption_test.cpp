#include <fmt/format.h>

#include "support/faults/sweep.h"
#include "support/programs.h"
#include "table/tables.h"

// A real process is killed, or finds the disk full, at each call that changes a file.

namespace zodovez::test {
namespace {

/// The records that are not deleted, in stored order.
std::vector<std::string> rows_of(const Table& table) {
    std::vector<std::string> rows;
    for (const Record& record : table.records()) {
        rows.push_back(concat(record.text("NR"), record.raw("PREIS"), record.text("NOTIZ")));
    }
    return rows;
}

class Interruption : public testing::TestWithParam<std::string> {
protected:
    Interruption() {
        Table table = create_parts(folder_ / "PARTS.DBF");
        table.use_index(folder_ / "FREI.NDX", "NR");
        for (int i = 1; i <= 150; ++i) {
            table.append(part(table, fmt::format("{}-alt", i), i, std::string(i, 'm')));
        }
        table.remove(1);
        table.remove(70);
        before_ = rows_of(table);
    }

    platform::Command writer() const {
        return {Path::from_utf8(ZODOVEZ_TABLE_WRITER), folder_.path(), {GetParam()}};
    }

    /// Before any mending, every record is whole and none that should stay is lost.
    void expect_readable(const Path& path) const {
        const std::vector<std::string> rows = rows_of(Table::open(path, Access::read_only));
        const auto has = [](const auto& list, const std::string& row) {
            return std::ranges::find(list, row) != list.end();
        };
        for (const std::string& row : rows) {
            ASSERT_TRUE(has(before_, row) || has(after_, row)) << row;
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
            undisturbed_calls_ = outcome.calls;
        } else if (fault->kind == Fault::Kind::full_disk) {
            EXPECT_THAT(outcome.output, testing::StartsWith("error 56: "));
        }
        if (fault && behind_the_last_flush(fault->at)) {
            ASSERT_EQ(rows_of(Table::open(path, Access::read_only)), after_);
        }
        expect_readable(path);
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
