/*
 * Runs the mailer program against mail servers under injected faults and requires that one further
 * run completes the job. `prepare` brings files and mailbox back to the same start before each
 * run; `finish` runs the mailer again and counts the mail on both sides.
 */
#include "mailer/mail_site.h"
#include "support/faults/sweep.h"
#include "support/mail/accounts.h"
#include "support/mail/linux/mail_servers.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

TEST(InterruptedMailer, LosesNoMailOfRealServersAndStoresNoneTwice) {
    test::MailServers servers;
    MailSite site;
    test::install_programs(site.context, {"MAILER.EXE"});
    test::add_account(site.context, servers.account("A", "a@x.de"));
    site.queue({"A", "b@x.de", "", "for b"});
    site.queue({"A", "c@x.de", "", "for c"});
    queue_fetch(site.context, "A");
    const auto mailer = servers.trusting(test::command_for(site.context, "MAILER.EXE"));
    const test::Snapshot start({site.root.path()});

    // What the servers hold for b and c is not part of the snapshot and grows from run to run, so
    // each run is measured against the count before it. Asking for more, not for exactly one more,
    // allows a mail to be sent twice but not lost.
    std::size_t had_b = 0;
    std::size_t had_c = 0;
    const auto prepare = [&] {
        start.restore();
        // A run whose power cut is not laid down leaves behind what it did not fetch.
        servers.empty_mailbox("a@x.de");
        servers.deliver("a@x.de", "Subject: 1\n\ntext");
        servers.deliver("a@x.de", "Subject: 2\n\ntext");
        had_b = servers.waiting_for("b@x.de");
        had_c = servers.waiting_for("c@x.de");
    };
    const auto finish = [&](const auto& /*run*/, const auto& /*fault*/) {
        // Mail stored before the fault is taken out first and joined with that of the second run.
        // Only both together must give 1 and 2, each once.
        auto received = subjects(site.take("A"));
        postausgang(site.context);
        // Asks for the fetch again, as the interrupted run may already have used up the first
        // request.
        queue_fetch(site.context, "A");
        EXPECT_EQ(test::run(mailer).exit_code, 0);
        std::ranges::copy(subjects(site.take("A")), std::back_inserter(received));

        EXPECT_THAT(received, testing::UnorderedElementsAre("1", "2"));
        EXPECT_EQ(servers.waiting_for("a@x.de"), 0U);
        EXPECT_GT(servers.waiting_for("b@x.de"), had_b);
        EXPECT_GT(servers.waiting_for("c@x.de"), had_c);
        EXPECT_THAT(site.unsent(), IsEmpty());
        // One more run finds nothing left to do.
        queue_fetch(site.context, "A");
        EXPECT_EQ(test::run(mailer).exit_code, 0);
        EXPECT_THAT(subjects(site.take("A")), IsEmpty());
        EXPECT_THAT(site.unsent(), IsEmpty());
    };
    test::sweep({mailer, prepare, finish, 15, &start});
}

}  // namespace
}  // namespace zodovez::mailer
