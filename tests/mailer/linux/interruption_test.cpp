#include <fmt/format.h>

#include "mailer/mail_site.h"
#include "support/mail/accounts.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

/// Disturbs the mailer's `count`-th such call while it sends one mail and fetches two, and then
/// goes on as a program would. False when the mailer does not make that many calls.
bool recovers_from(std::string_view call, std::string_view fault, int count) {
    SCOPED_TRACE(fmt::format("{} at {} number {}", fault, call, count));
    MailSite site;
    const Path post = site / "POST";
    test::add_account(site.context, test::folder_account("A", "a@x.de", post));
    platform::make_folders(post / "a@x.de\\new");
    for (const auto* subject : {"1", "2"}) {
        platform::write_file(post / "a@x.de\\new" / subject,
                             concat("Subject: ", subject, "\n\ntext"));
    }
    site.queue({"A", "b@x.de", "", "out"});
    queue_fetch(site.context, "A");

    auto mailer = test::command_for(site.context, "MAILER.EXE");
    mailer.program = test::built_program("MAILER.EXE");
    auto disturbed = mailer;
    disturbed.program = Path::from_utf8("/usr/bin/strace");
    disturbed.arguments = {"-e", fmt::format("trace={}", call), "-e",
                           fmt::format("inject={}:{}:when={}", call, fault, count),
                           mailer.program.utf8()};
    // The leak checker cannot work in a traced process.
    disturbed.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    const std::string trace = test::run(disturbed).output;

    auto received = subjects(site.take("A"));
    postausgang(site.context);
    queue_fetch(site.context, "A");
    EXPECT_EQ(test::run(mailer).exit_code, 0);
    std::ranges::copy(subjects(site.take("A")), std::back_inserter(received));

    EXPECT_THAT(received, testing::UnorderedElementsAre("1", "2"));
    EXPECT_THAT(platform::list_files(post / "a@x.de\\new"), IsEmpty());
    EXPECT_THAT(platform::list_files(post / "b@x.de\\new"), Not(IsEmpty()));
    EXPECT_THAT(site.unsent(), IsEmpty());
    return contains(trace, "(INJECTED)") || contains(trace, "killed by SIGKILL");
}

TEST(InterruptedMailer, LosesNoMailAndStoresNoneTwice) {
    for (const auto* fault : {"signal=KILL", "error=ENOSPC"}) {
        int points = 0;
        for (const auto* call : {"pwrite64", "write", "fsync", "fdatasync", "rename", "unlink"}) {
            for (int count = 1; recovers_from(call, fault, count); ++count) {
                ++points;
            }
        }
        EXPECT_GT(points, 15) << fault;
    }
}

}  // namespace
}  // namespace zodovez::mailer
