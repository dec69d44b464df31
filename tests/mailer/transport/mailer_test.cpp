/*
 * Runs the real mailer program on a temporary site whose accounts deliver into a shared folder
 * instead of a server. A mail goes from the queue table through the mailer into the folder of its
 * address, and a later fetch request brings it into the inbox, from where the test takes it. Where
 * a fetch has to break at a certain point, the test calls the fetch itself with a mailbox that
 * wraps the real folder; where timing matters, it holds a lock that the mailer needs.
 */
#include <thread>

#include "mailer/mail_site.h"
#include "mailer/queue/attachments.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/transport/fetching.h"
#include "mailer/transport/mail_folder.h"
#include "platform/file.h"
#include "platform/service.h"
#include "support/expect_error.h"
#include "support/mail/accounts.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

/// Within a minute.
bool comes_true(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 3000 && !condition(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The condition is asked once more after the loop, so it must stay true once it has become
    // true. 3000 tries of 20 ms make up the minute.
    return condition();
}

/// The real program, with the accounts A and B, which send through a folder.
class FolderMailer : public testing::Test, public MailSite {
protected:
    // Both accounts share one delivery folder, so each can fetch what the other sends. The address
    // of B is written in a different case than the recipients in the tests, so delivery must not
    // depend on case.
    FolderMailer() {
        test::install_programs(context, {"MAILER.EXE"});
        test::add_account(context, test::folder_account("A", "a@x.de", post.path()));
        test::add_account(context, test::folder_account("B", "B@x.de", post.path()));
    }

    // Exit code 0 is expected even when single mails or accounts fail; those show up in the log
    // and in the queue.
    void run_mailer() {
        EXPECT_EQ(test::run(test::command_for(context, "MAILER.EXE")).exit_code, 0);
    }

    // The mailer sends before it fetches, so a mail queued for this account beforehand arrives
    // within the same run.
    std::vector<ReceivedMail> fetch(std::string_view account) {
        queue_fetch(context, account);
        run_mailer();
        return take(account);
    }

    // Puts a raw mail where the mailbox of A looks for it, without any sending. The folder is
    // created here because nothing may have been delivered to that address yet.
    void drop_in(std::string_view name, std::string_view subject) {
        platform::make_folders(post / "a@x.de\\new");
        platform::write_file(post / "a@x.de\\new" / name,
                             concat("Subject: ", subject, "\n\ntext\n"));
    }

    // Lies apart from the site's own folder and gets one subfolder for each address that receives
    // mail.
    test::TemporaryFolder post;
};

TEST_F(FolderMailer, CarriesAMailToRecipientAndCopy) {
    const std::string files =
        pack_attachments(std::vector<Attachment>{{"COMPRESS.PCK", every_byte()}});
    const std::string greeting("Schöne Grüße, 5 €"_1252);
    queue({"", "b@X.DE", "Ich <a@x.de>", greeting, greeting, files});

    for (const auto* account : {"B", "A"}) {
        const auto mails = fetch(account);
        ASSERT_THAT(subjects(mails), ElementsAre(greeting));
        EXPECT_EQ(mails[0].absender, "a@x.de");
        EXPECT_EQ(mails[0].message, greeting);
        EXPECT_EQ(mails[0].files, files);
    }
    // A second fetch finds nothing, so the first one removed the mail from the delivery folder.
    EXPECT_THAT(fetch("B"), IsEmpty());
    EXPECT_THAT(unsent(), IsEmpty());
    EXPECT_FALSE(has("MAILER.LOG") || has("MAILSEEN.DAT"));
}

TEST_F(FolderMailer, BadMailsAndAccountsStopNoOthers) {
    queue({"MISSING", "b@x.de", "", "no account"});
    queue({"A", "../b@x.de", "b@x.de", "no plain name"});
    queue({"A", "b@x.de\r\nBcc: c@x.de, d@x.de", "", "line break"});
    queue({"A", "b@x.de", "", "cut files", "", "cut"});
    queue({"A", "b@x.de", "../c@x.de", "good\r\nBcc: c@x.de"});
    queue_fetch(context, "MISSING");

    // The line break in the subject arrives as two blanks, so it opens no header line of its own.
    // The bad copy address does not keep the mail from B.
    EXPECT_THAT(subjects(fetch("B")), ElementsAre("good  Bcc: c@x.de"));
    EXPECT_EQ(platform::list_folders(post.path()).size(), 1U);
    EXPECT_THAT(unsent(), ElementsAre("no account", "no plain name", "line break", "cut files"));
    for (const auto* entry :
         {"Konto 'MISSING', Senden", "Konto 'MISSING', Abruf", "Senden an ../c@x.de"}) {
        EXPECT_THAT(text_of("MAILER.LOG"), HasSubstr(entry));
    }
}

TEST_F(FolderMailer, LeavesMailOfAnAccountThatIsNotToReceive) {
    Account account = test::folder_account("A", "a@x.de", post.path());
    account.empfangen = false;
    test::add_account(context, account);
    drop_in("1", "waits");
    EXPECT_THAT(fetch("A"), IsEmpty());
    EXPECT_THAT(text_of("MAILER.LOG"), HasSubstr("abgeschaltet"));
}

// The first mail is still in the inbox when the second arrives with the same name and content. A
// check for duplicates that went by these two alone would drop the second order.
TEST_F(FolderMailer, EqualMailUnderAFreedNameIsANewMail) {
    for (int round = 0; round < 2; ++round) {
        drop_in("order.eml", "order");
        queue_fetch(context, "A");
        run_mailer();
    }
    EXPECT_THAT(subjects(take("A")), ElementsAre("order", "order"));
}

TEST_F(FolderMailer, MailThatStayedOnTheServerIsNotStoredTwice) {
    // Lists and retrieves like the real folder but removes nothing and fails at the end, as when
    // the connection breaks after the mails were stored and before the server deleted them.
    class ForgetfulMailbox final : public Mailbox {
    public:
        explicit ForgetfulMailbox(const Path& folder) : real_(folder, "a@x.de") {}
        std::vector<Item> list() override { return real_.list(); }
        std::string retrieve(const std::string& name) override { return real_.retrieve(name); }
        void remove(const std::string& /*name*/) override {}
        void commit() override { throw Error(ErrorNumber::mail_failed, "weg"); }

    private:
        FolderMailbox real_;
    } mailbox(post.path());
    drop_in("1", "taken meanwhile");
    drop_in("2", "still in the inbox");
    EXPECT_EQ(test::error_of([&] { fetch_into_inbox(context, "A", mailbox); }),
              ErrorNumber::mail_failed);
    {
        // One of the two stored mails leaves the inbox before the next fetch. Its row can then no
        // longer tell that it was fetched, and still it must not come again. The block closes the
        // inbox before the mailer needs it.
        Inbox inbox(context, "A");
        EXPECT_EQ(inbox.lese_mail().value().betreff, "taken meanwhile");
        inbox.confirm();
    }
    drop_in("3", "new");

    EXPECT_THAT(subjects(fetch("A")), ElementsAre("still in the inbox", "new"));
    // The repeated fetch stores neither old mail again but does make up for their removal from the
    // server.
    EXPECT_THAT(platform::list_files(post / "a@x.de\\new"), IsEmpty());
    EXPECT_FALSE(has("MAILSEEN.DAT"));
}

TEST_F(FolderMailer, MailWhoseRowWentAsideDuringTheFetchStaysOnTheServer) {
    {
        // Tries out whether an open file can be renamed here; where it cannot, the situation below
        // cannot arise and the test is skipped.
        const Path probe = context.folder / "OPEN.TMP";
        platform::write_file(probe, "open");
        const auto held = platform::File::open(probe, Access::shared);
        try {
            platform::rename(probe, context.folder / "ASIDE.TMP");
        } catch (const std::exception&) {
            GTEST_SKIP() << "Windows puts no file aside that another program holds open, so no "
                            "rescue can take the inbox from a fetch.";
        }
    }
    // As another program's rescue of the inbox puts the files aside while the fetch has it open.
    class RescuedMeanwhile final : public Mailbox {
    public:
        RescuedMeanwhile(const Path& post, const Path& folder)
            : real_(post, "a@x.de"), folder_(folder) {}
        std::vector<Item> list() override { return real_.list(); }
        std::string retrieve(const std::string& name) override {
            // Mail 1 is stored by now and mail 2 is about to be. Table and memo file are moved
            // together, as neither can be read without the other.
            if (name == "2") {
                platform::rename(folder_ / "MAILIN.DBF", folder_ / "MAILIN.BAD");
                platform::rename(folder_ / "MAILIN.FPT", folder_ / "MAILIN.BAF");
            }
            return real_.retrieve(name);
        }
        void remove(const std::string& name) override { real_.remove(name); }
        void commit() override { real_.commit(); }

    private:
        FolderMailbox real_;
        Path folder_;
    } mailbox(post.path(), context.folder);
    drop_in("1", "put aside");
    drop_in("2", "stored aside");
    drop_in("3", "stored anew");
    fetch_into_inbox(context, "A", mailbox);
    // None of the three may be deleted on the server, since the rows written to the files put
    // aside are no longer in the inbox. The next fetch must then bring each mail exactly once,
    // including the third, which did reach the new table.
    EXPECT_THAT(platform::list_files(post / "a@x.de\\new"), testing::SizeIs(3));

    EXPECT_THAT(subjects(fetch("A")),
                testing::UnorderedElementsAre("put aside", "stored aside", "stored anew"));
    EXPECT_THAT(platform::list_files(post / "a@x.de\\new"), IsEmpty());
}

TEST_F(FolderMailer, AnswersTheProbeUntilItsWorkIsDone) {
    const auto answers = [&] { return platform::service_answers("JOXMAILER", context.folder); };
    queue({"A", "b@x.de", "", "1"});
    queue_fetch(context, "B");
    // Without the inbox the mailer gets stuck between sending and fetching.
    auto inbox = MailLock::try_take(context.folder, MailLock::On::inbox, {});
    EXPECT_FALSE(answers());

    auto mailer = platform::Process::start(test::command_for(context, "MAILER.EXE"));
    EXPECT_TRUE(comes_true([&] { return has("READY.DAT"); }));
    EXPECT_TRUE(answers());

    // Lets the stuck mailer go on to its fetch.
    inbox.reset();
    EXPECT_TRUE(comes_true([&] { return !answers(); }));
    // Taken before the process is waited for: as soon as the probe goes silent the mail must
    // already be in the inbox, not just when the program has ended.
    EXPECT_THAT(subjects(take("B")), ElementsAre("1"));
    EXPECT_EQ(mailer.wait(std::chrono::seconds(60)), 0);
    EXPECT_FALSE(answers());
}

TEST_F(FolderMailer, WaitsForTheMailerOfAnotherWorkstation) {
    queue({"A", "b@x.de", "", "1"});
    auto other = MailLock::try_take(context.folder, MailLock::On::mailer, {});
    auto mailer = platform::Process::start(test::command_for(context, "MAILER.EXE"));
    EXPECT_FALSE(mailer.wait(std::chrono::milliseconds(500)));
    // The queue is untouched after half a second, so the mailer waits before it sends and not
    // somewhere in between.
    EXPECT_THAT(subjects_in("MAILOUT.DBF"), ElementsAre("1"));

    other.reset();
    EXPECT_EQ(mailer.wait(std::chrono::seconds(60)), 0);
    EXPECT_FALSE(has("MAILOUT.DBF"));
}

TEST_F(FolderMailer, TwoProgramsAndTheirMailersLoseAndDoubleNothing) {
    constexpr int rounds = 25;
    const auto program = [&](const std::string& account, std::vector<std::string>& received) {
        // Each thread has a site object of its own and shares nothing but the folder, like two
        // programs on one network drive.
        MailSite own;
        own.context.folder = context.folder;
        for (int round = 0; round < rounds; ++round) {
            own.queue({account, account + "@x.de", "", account + std::to_string(round)});
            queue_fetch(own.context, account);
            run_mailer();
            std::ranges::copy(subjects(own.take(account)), std::back_inserter(received));
            postausgang(own.context);
        }
    };
    // Both keys are created before the thread starts, so received["A"] below only looks up and
    // does not change the map while the other thread writes to its own list.
    std::map<std::string, std::vector<std::string>> received{{"A", {}}, {"B", {}}};
    std::thread other(program, "B", std::ref(received["B"]));
    program("A", received["A"]);
    other.join();

    for (auto& [account, mails] : received) {
        // Collects what the last rounds may have left behind. Comparing with the exact 25 subjects
        // then shows a loss as well as a double.
        std::ranges::copy(subjects(fetch(account)), std::back_inserter(mails));
        std::vector<std::string> expected;
        for (int round = 0; round < rounds; ++round) {
            expected.push_back(account + std::to_string(round));
        }
        EXPECT_THAT(mails, testing::UnorderedElementsAreArray(expected));
    }
    // Waiting for each other's locks is normal operation and must leave no log entry.
    EXPECT_EQ(logged() + text_of("MAILER.LOG"), "");
}

TEST_F(FolderMailer, LogDoesNotGrowWithoutBound) {
    platform::write_file(*this / "MAILER.LOG", std::string(600'000, 'x'));
    // The unknown account forces a log entry. The 600,000 bytes must have moved whole to
    // MAILER.OLD, and the new log holds little more than this entry.
    fetch("MISSING");
    EXPECT_LT(text_of("MAILER.LOG").size(), 1000U);
    EXPECT_EQ(text_of("MAILER.OLD").size(), 600'000U);
}

}  // namespace
}  // namespace zodovez::mailer
