#include <fmt/format.h>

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
        Table table = create_parts(original_ / "PARTS.DBF");
        table.use_index(original_ / "FREI.NDX", "NR");
        for (int i = 1; i <= 150; ++i) {
            table.append(part(table, fmt::format("{}-alt", i), i, std::string(i, 'm')));
        }
        table.remove(1);
        table.remove(70);
        before_ = rows_of(table);
    }

    static Outcome run_writer(const Path& folder, std::string_view call = "pwrite64",
                              std::string_view fault = "") {
        std::vector<std::string> arguments{"-o", "CALLS.TXT", "-e", concat("trace=", call)};
        if (!fault.empty()) {
            arguments.insert(arguments.end(), {"-e", concat("inject=", call, ":", fault)});
        }
        arguments.insert(arguments.end(), {ZODOVEZ_TABLE_WRITER, GetParam()});
        // The leak check does not work in a traced process.
        return run({Path::from_utf8("/usr/bin/strace"),
                    folder,
                    arguments,
                    {{"ASAN_OPTIONS", "detect_leaks=0"}}});
    }

    /// Runs undisturbed, which gives `after_`, and counts the calls.
    std::ptrdiff_t count_calls(std::string_view call) {
        const TemporaryFolder folder;
        copy_tree(original_.path(), folder.path());
        EXPECT_EQ(run_writer(folder.path(), call).exit_code, 0);
        after_ = rows_of(Table::open(folder / "PARTS.DBF", Access::read_only));
        return std::ranges::count(platform::read_file(folder / "CALLS.TXT"), '\n') - 1;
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

    void try_fault(std::string_view call, std::string_view fault) const {
        SCOPED_TRACE(concat(call, ":", fault));
        const TemporaryFolder folder;
        const Path path = folder / "PARTS.DBF";
        copy_tree(original_.path(), folder.path());
        const Outcome outcome = run_writer(folder.path(), call, fault);
        if (fault.starts_with("error")) {
            EXPECT_THAT(outcome.output, testing::StartsWith("error 56: "));
        } else {
            EXPECT_NE(outcome.exit_code, 0);
        }
        expect_readable(path);
        {
            Table table = Table::open(path, Access::shared);
            table.use_index(folder / "FREI.NDX", "NR");
            ASSERT_THAT(table.check_indexes(), IsEmpty());
            ASSERT_TRUE(table.remove(table.append(part(table, "dazwischen", 0, "Notiz")).value()));
        }
        ASSERT_EQ(run_writer(folder.path()).exit_code, 0);
        const Table table = Table::open(path, Access::read_only);
        ASSERT_EQ(rows_of(table), after_);
        ASSERT_THAT(table.check_indexes(), IsEmpty());
    }

    TemporaryFolder original_;
    std::vector<std::string> before_;
    std::vector<std::string> after_;
};

TEST_P(Interruption, LeavesATableThatIsReadMendedAndWrittenOn) {
    int points = 0;
    for (const std::string_view call : {"pwrite64", "ftruncate", "fdatasync", "rename", "unlink"}) {
        for (auto when = count_calls(call); when > 0 && !HasFailure(); --when, ++points) {
            try_fault(call, fmt::format("signal=KILL:when={}", when));
            if (call == "pwrite64") {
                try_fault(call, fmt::format("error=ENOSPC:when={}+", when));
            }
        }
    }
    EXPECT_GT(points, 10);
}

INSTANTIATE_TEST_SUITE_P(Tasks, Interruption,
                         testing::Values("import", "import-alone", "pack", "clear", "create"),
                         [](const auto& task) { return replace_all(task.param, "-", "_"); });

}  // namespace
}  // namespace zodovez::test
