/*
 * Interrupts the real mailer and checks that a later run completes the work without losing or
 * doubling received mail. The constructor leaves one mail to send, two to fetch and a queued fetch
 * command; a snapshot keeps that state for the sweep to restore, and go_on_as_a_program_would
 * plays the program that finds the leftovers. The second test traces a run and looks at the order
 * of its flushes.
 */
#include "mailer/mail_site.h"
#include "support/faults/flush_order.h"
#include "support/faults/sweep.h"
#include "support/mail/accounts.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

/// The mailer has one mail to send and two to fetch, all through a folder.
class InterruptedMailer : public testing::Test {
protected:
    InterruptedMailer() {
        test::add_account(site.context, test::folder_account("A", "a@x.de", post));
        platform::make_folders(post / "a@x.de\\new");
        for (const auto* subject : {"1", "2"}) {
            platform::write_file(post / "a@x.de\\new" / subject,
                                 concat("Subject: ", subject, "\n\ntext"));
        }
        site.queue({"A", "b@x.de", "", "out"});
        queue_fetch(site.context, "A");
        mailer.program = test::built_program("MAILER.EXE");
    }

    void go_on_as_a_program_would() {
        // Mails that the interrupted run had already stored are taken first and joined with those
        // of the next run, so a lost mail and a doubled one both spoil the exact match.
        auto received = subjects(site.take("A"));
        postausgang(site.context);
        queue_fetch(site.context, "A");
        EXPECT_EQ(test::run(mailer).exit_code, 0);
        std::ranges::copy(subjects(site.take("A")), std::back_inserter(received));

        EXPECT_THAT(received, testing::UnorderedElementsAre("1", "2"));
        EXPECT_THAT(platform::list_files(post / "a@x.de\\new"), IsEmpty());
        EXPECT_THAT(platform::list_files(post / "b@x.de\\new"), Not(IsEmpty()));
        EXPECT_THAT(site.unsent(), IsEmpty());
        // One more run finds nothing left to do.
        queue_fetch(site.context, "A");
        EXPECT_EQ(test::run(mailer).exit_code, 0);
        EXPECT_THAT(subjects(site.take("A")), IsEmpty());
        EXPECT_THAT(site.unsent(), IsEmpty());
    }

    // site has to stay first, because post and mailer are initialised from it.
    MailSite site;
    const Path post = site / "POST";
    platform::Command mailer = test::command_for(site.context, "MAILER.EXE");
};

TEST_F(InterruptedMailer, LosesNoMailAndStoresNoneTwice) {
    const test::Snapshot start({site.root.path()});
    test::sweep({mailer, [&] { start.restore(); },
                 [&](const auto&, const auto&) { go_on_as_a_program_would(); }, 60, &start});
}

TEST_F(InterruptedMailer, FlushesAMailBeforeItGivesUpItsOtherCopy) {
    using enum test::Call::Kind;
    // Each entry names an operation, its files and the files to be flushed before it: a fetched
    // mail may leave its folder once MAILIN is on disk, a sent one may be reported once its
    // delivered copy is.
    test::expect_flushed_first(test::run_traced(mailer),
                               {{remove, "a@x.de/new/.*", "MAILIN.(DBF|FPT)"},
                                {write, "READY.DAT|MAILOUT.DBF", "b@x.de/new/.*"}});
}

}  // namespace
}  // namespace zodovez::mailer
