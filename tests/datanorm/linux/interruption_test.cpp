#include <fmt/format.h>
#include <gmock/gmock.h>

#include "../support/import_site.h"
#include "platform/file_system.h"
#include "support/programs.h"

namespace zodovez::datanorm {
namespace {

using test::article_line;

/// A known article, a new number that comes twice and an article without a number.
platform::Command prepare(test::ImportSite& site) {
    site.import->change_settings(
        [](SupplierSettings& all) { all.ausimport = Treatment::overwrite; });
    site.add_article("KNOWN");
    site.file_of({article_line("TWICE", "200"), article_line("KNOWN", "300"),
                  article_line("", "400"), article_line("TWICE", "500")});
    return site.unattended_import();
}

platform::Command with_fault(platform::Command command, std::string_view call,
                             std::string_view fault, int when) {
    command.arguments = {"-o",
                         "strace.out",
                         "-e",
                         fmt::format("trace={}", call),
                         "-e",
                         fmt::format("inject={}:{}:when={}", call, fault, when),
                         command.program.utf8()};
    command.program = Path::from_utf8("/usr/bin/strace");
    // The leak checker cannot work in a traced process.
    command.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    return command;
}

/// Has the fault happen at each call of that kind in turn, and gives how many calls there are.
int interrupt_each(std::string_view call, std::string_view fault) {
    for (int when = 1;; ++when) {
        SCOPED_TRACE(fmt::format("{} at {} number {}", fault, call, when));
        test::ImportSite site;
        const platform::Command import = prepare(site);
        const bool finished = test::run(with_fault(import, call, fault, when)).exit_code == 0;
        if (!finished) {
            EXPECT_EQ(test::run(import).exit_code, 0) << site.logged();
        }
        EXPECT_THAT(site.price_list(),
                    testing::ElementsAre("KNOWN=3,00", "TWICE=2,00", "=4,00", "TWICE=5,00"));
        EXPECT_THAT(site.data003().check_indexes(), testing::IsEmpty());
        const bool was_hit =
            platform::read_file(site / "strace.out").find("(INJECTED)") != std::string::npos;
        if ((finished && !was_hit) || testing::Test::HasFailure()) {
            return when - 1;
        }
    }
}

TEST(Interruption, AKilledImportRunAgainEndsAsAnUndisturbedOne) {
    for (const char* call :
         {"pwrite64", "fsync,fdatasync", "rename,renameat,renameat2", "unlink,unlinkat"}) {
        EXPECT_GT(interrupt_each(call, "signal=KILL"), 0) << call;
    }
}

TEST(Interruption, SoDoesOneThatFoundTheDiskFull) {
    EXPECT_GT(interrupt_each("pwrite64", "error=ENOSPC"), 0);
}

}  // namespace
}  // namespace zodovez::datanorm
