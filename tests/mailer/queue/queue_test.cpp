/*
 * Pins the way of outgoing mail between its tables and files. mailgo writes a mail to the queue
 * MAILOUT and the journal POSTOUT, and the mailer works through the queue and reports sent ids in
 * READY.DAT. Once the queue is gone, postausgang marks the reported mails, archives them in
 * POSTHIST on a later call and queues the unsent ones again. Replies wait in MOPUFFER until they
 * can be queued. The last tests start the mailer and wait for it.
 */
#include "mailer/mail_site.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/reply_buffer.h"

namespace zodovez::mailer {
namespace {

using namespace std::chrono_literals;

Record first_row(const Path& path) {
    const Table table = Table::open(path, Access::read_only);
    Record row = table.read(1);
    // The memos have to be loaded while the table is open, because it closes when this function
    // returns.
    row.load_memos();
    return row;
}

TEST(Queue, MailIsQueuedAndJournalledUnderOneId) {
    MailSite site;
    const OutgoingMail mail{"A", "to@x", "cc@x", "Betreff", "Text \r\n", every_byte()};
    site.queue(mail);

    EXPECT_THAT(test::queued_mails(site.context), ElementsAre(mail));
    EXPECT_THAT(test::queued_mails(site.context, "POSTOUT.DBF"), ElementsAre(mail));
    const Record row = first_row(site / "POSTOUT.DBF");
    EXPECT_EQ(row.trimmed("IDNUMMER") + ";", site.text_of("ENR.DAT"));
    EXPECT_EQ(row.text("IDNUMMER"), first_row(site / "MAILOUT.DBF").text("IDNUMMER"));
    EXPECT_TRUE(row.logical("MAILOUT"));
    EXPECT_FALSE(row.logical("GESENDET"));
    EXPECT_EQ(row.date("DATUM").german() + row.text("UHRZEIT"), "14.03.202410:30:00");
}

TEST(Queue, SystemAsRecipientMakesCommandsAndKeepsOutOfTheJournal) {
    const struct {
        std::string to, cc, subject;
        bool journalled;
    } cases[] = {{" SYSTEM ", "SYSTEM", "READMAIL", false},
                 {"system", "system", "x", true},
                 {"SYSTEM", "a@b", "x", false},
                 {"a@b", "SYSTEM", "x", true}};
    // SYSTEM counts in capitals only, though blanks around it are allowed. In both address fields
    // it turns the mail into the command READMAIL without an id; with another copy address the
    // mail keeps its subject and id but is not journalled.
    for (const auto& c : cases) {
        MailSite site;
        site.queue({"A", c.to, c.cc, "x", "text"});
        EXPECT_THAT(site.subjects_in("MAILOUT.DBF"), ElementsAre(c.subject));
        EXPECT_EQ(first_row(site / "MAILOUT.DBF").trimmed("IDNUMMER").empty(),
                  c.subject == "READMAIL");
        EXPECT_EQ(site.subjects_in("POSTOUT.DBF").size(), c.journalled ? 1U : 0U);
    }
}

TEST(Queue, DamagedQueueIsRenewedAndTheJournalBringsItsMailBack) {
    MailSite site;
    site.queue({"A", "a@b", "", "old"});
    // Without its memo file the queue is unusable, and the next mail starts a new one. Until
    // postausgang runs, old survives in the journal alone.
    platform::remove_file(site / "MAILOUT.FPT");
    site.queue({"A", "a@b", "", "new"});

    EXPECT_THAT(subjects(test::send_queued_mails(site.context)), ElementsAre("new"));
    EXPECT_THAT(site.unsent(), ElementsAre("old"));
}

TEST(Queue, HeldJournalLetsMailGoButHeldQueueDoesNot) {
    MailSite site;
    site.queue({"A", "a@b", "", "1"});
    const Table journal = Table::open(site / "POSTOUT.DBF", Access::exclusive);
    // The journal cannot even be opened, and the mail is queued without an entry there.
    EXPECT_TRUE(mailgo(site.context, site.ids, {"A", "a@b", "", "2"}));
    const Table queue = Table::open(site / "MAILOUT.DBF", Access::exclusive);
    EXPECT_FALSE(mailgo(site.context, site.ids, {"A", "a@b", "", "3"}));
    EXPECT_EQ(queue.record_count(), 2U);
}

TEST(Queue, MailThatIsReportedAsFailedDoesNotGoOut) {
    MailSite site;
    site.queue({"A", "a@b", "", "1"});
    Table journal = Table::open(site / "POSTOUT.DBF", Access::shared);
    const auto lock = journal.lock_table();
    // Here the journal opens but refuses the new row. mailgo then reports failure, so the queue
    // must not keep the mail, or a caller who tries again would send it twice.
    EXPECT_FALSE(mailgo(site.context, site.ids, {"A", "a@b", "", "2"}));
    EXPECT_THAT(site.subjects_in("MAILOUT.DBF"), ElementsAre("1"));
}

TEST(Queue, ManyMailsKeepTheirOrderAroundCommandsAndAreWithdrawnTogether) {
    MailSite site;
    const std::vector<OutgoingMail> mails{{"A", "a@b", "", "1"},
                                          {"A", "SYSTEM", "SYSTEM", "x"},
                                          {"A", "a@b", "", "2"},
                                          {"A", "SYSTEM", "a@b", "3"}};
    EXPECT_EQ(mailgo_all(site.context, site.ids, mails), 4U);
    // The command stands where it was given, and 3, addressed to SYSTEM, is queued without a
    // journal row.
    EXPECT_THAT(site.subjects_in("MAILOUT.DBF"), ElementsAre("1", "READMAIL", "2", "3"));
    EXPECT_THAT(site.subjects_in("POSTOUT.DBF"), ElementsAre("1", "2"));

    Table journal = Table::open(site / "POSTOUT.DBF", Access::shared);
    const auto lock = journal.lock_table();
    // With the journal locked the batch fails as a whole, hence 0 and an unchanged queue.
    EXPECT_EQ(mailgo_all(site.context, site.ids, std::vector{mails[0], mails[2]}), 0U);
    EXPECT_THAT(site.subjects_in("MAILOUT.DBF"), ElementsAre("1", "READMAIL", "2", "3"));
}

TEST(Outbox, SentMailIsMarkedThenArchivedAndUnsentMailQueuedAgain) {
    MailSite site;
    test::PostOffice office;
    office.refuses = [](const OutgoingMail& mail) { return mail.subject == "stuck"; };
    site.queue({"A", "a@b", "", "stuck"});
    site.queue({"A", "a@b", "", "sent"});
    const std::string stuck_id = first_row(site / "MAILOUT.DBF").trimmed("IDNUMMER");
    EXPECT_THAT(site.unsent(), ElementsAre("stuck", "sent")) << "nothing happens beside a queue";

    office.run_mailer(site.context);
    // READY.DAT now names the sent mail twice and holds an id that merely begins with that of
    // stuck. The double must do no harm, and the longer id must not mark stuck as sent; it matches
    // no journal row and stays in the file.
    platform::append_to_file(site / "READY.DAT", site.text_of("READY.DAT") + ";" + stuck_id + "9");
    EXPECT_THAT(site.unsent(), ElementsAre("stuck"));
    EXPECT_EQ(first_row(site / "MAILOUT.DBF").trimmed("IDNUMMER"), stuck_id);
    EXPECT_EQ(site.text_of("READY.DAT"), ";" + stuck_id + "9");
    // The first call only marks the sent mail, so the archive is still empty.
    EXPECT_THAT(site.subjects_in("POSTHIST.DBF"), IsEmpty());

    office.run_mailer(site.context);
    postausgang(site.context);
    EXPECT_THAT(site.subjects_in("POSTHIST.DBF"), ElementsAre("sent"));
    EXPECT_THAT(site.subjects_in("POSTOUT.DBF"), ElementsAre("stuck"));
    EXPECT_THAT(subjects(office.sent), ElementsAre("sent"));
}

TEST(Outbox, RowThatCouldNotBeDeletedIsNotArchivedTwice) {
    MailSite site;
    site.queue({"A", "a@b", "", "sent"});
    test::send_queued_mails(site.context);
    postausgang(site.context);
    {
        Table journal = Table::open(site / "POSTOUT.DBF", Access::shared);
        const auto lock = journal.lock(1);
        // The locked row can be archived but not deleted, so the next call meets a row that
        // already has its copy in POSTHIST.
        postausgang(site.context);
    }
    postausgang(site.context);
    EXPECT_THAT(site.subjects_in("POSTHIST.DBF"), ElementsAre("sent"));
    EXPECT_THAT(site.subjects_in("POSTOUT.DBF"), IsEmpty());
}

TEST(Outbox, DroppingSparesOtherAccounts) {
    for (const auto& [table, name] :
         {std::pair{MailTable::queue, "MAILOUT"}, {MailTable::journal, "POSTOUT"}}) {
        MailSite site;
        for (const auto* account : {"Zentrale", "", "BESTELLWESEN"}) {
            site.queue({account, "a@b", "", account});
        }
        // The queue names accounts, so this call must not drop it.
        drop_empty_queue(site.context);
        // Upper case matches Zentrale, and mail without an account goes along with it.
        drop_mail_of(site.context, table, "ZENTRALE");
        EXPECT_THAT(site.subjects_in(concat(name, ".DBF")), ElementsAre("BESTELLWESEN"));

        drop_mail_of(site.context, table, "BESTELLWESEN");
        EXPECT_THAT(platform::list_files(site.context.folder, concat(name, ".*")), IsEmpty());
    }
}

TEST(Outbox, QueueThatNamesNoAccountIsDropped) {
    MailSite site;
    site.queue({"", "a@b"});
    drop_empty_queue(site.context);
    EXPECT_FALSE(queue_exists(site.context));
}

TEST(QueueWorker, FollowsWhatOthersDoToTheQueueMeanwhile) {
    MailSite site;
    site.queue({"A", "a@b", "", "first"});
    site.queue({"A", "a@b", "", "dropped"});
    test::PostOffice office;
    // The callback runs while first is in hand: it drops the mail of A and queues late for B, so
    // the worker has to follow the table as it is now, not a list made at the start.
    office.refuses = [&](const OutgoingMail& mail) {
        if (mail.subject == "first") {
            drop_mail_of(site.context, MailTable::queue, "A");
            site.queue({"B", "a@b", "", "late"});
        }
        return false;
    };
    office.run_mailer(site.context);

    EXPECT_THAT(subjects(office.sent), ElementsAre("first", "late"));
    EXPECT_FALSE(site.has("MAILOUT.DBF") || site.has("MAILOUT.FPT"));
}

TEST(QueueWorker, DoesNotRepeatAMailThatWasReportedBeforeAnInterruption) {
    MailSite site;
    site.queue({"A", "a@b", "", "reported"});
    site.queue({"A", "a@b", "", "waiting"});
    // This is the state after a break between the report and the removal from the queue, where
    // sending again would double the mail.
    platform::write_file(site / "READY.DAT",
                         ";" + first_row(site / "MAILOUT.DBF").trimmed("IDNUMMER"));
    EXPECT_THAT(subjects(test::send_queued_mails(site.context)), ElementsAre("waiting"));
}

TEST(ReplyBuffer, NoRowLeavesBeforeItIsQueued) {
    MailSite site;
    const OutgoingMail reply{"A", "a@b", "c@d", "Antwort", "OK", "ends with blanks  "};
    buffer_reply(site.context, reply);
    // Creating the buffer again must keep its row, and so must the call that drops empty buffers.
    EXPECT_TRUE(create_mopuffer(site.context));
    drop_empty_reply_buffer(site.context);
    {
        // A queue of another structure that is held open can take no reply, so the buffer has to
        // keep it.
        const Table held = Table::create(site / "MAILOUT.DBF", {Field::text("KONTO", 1)});
        EXPECT_FALSE(queue_buffered_replies(site.context, site.ids));
    }
    platform::remove_file(site / "MAILOUT.DBF");

    EXPECT_TRUE(queue_buffered_replies(site.context, site.ids));
    EXPECT_THAT(test::queued_mails(site.context), ElementsAre(reply));
    EXPECT_FALSE(site.has("MOPUFFER.DBF") || site.has("MOPUFFER.FPT"));
}

TEST(ReplyBuffer, LongAddressIsNotCut) {
    MailSite site;
    // The address has 72 characters and must pass through both the buffer and the queue whole.
    const OutgoingMail reply{"A", std::string(60, 'a') + "@example.org"};
    buffer_reply(site.context, reply);
    queue_buffered_replies(site.context, site.ids);
    EXPECT_THAT(test::queued_mails(site.context), ElementsAre(reply));
}

TEST(MailerProgram, IsFoundAboveAShopFolderAndNotStartedTwice) {
    MailSite site;
    const Path mailer = site / "MAILER.EXE";
    site.context.folder = site / "WebShop";
    EXPECT_FALSE(runmailer(site.context));
    EXPECT_THAT(site.ui.warnings,
                ElementsAre("Problem: Der Mailer kann nicht gestartet werden da die Datei '" +
                            upper(mailer.text()) + "' nicht vorhanden ist! Weiter mit 'OK'..."));

    platform::write_file(mailer, "");
    // The site's folder is WebShop, yet the program is found one level up. An empty file is enough
    // here, as the launcher notes the start in started.
    EXPECT_TRUE(runmailer(site.context));
    site.launcher.answering = true;
    EXPECT_FALSE(runmailer(site.context));
    EXPECT_THAT(site.launcher.started, ElementsAre(mailer));
}

TEST(MailerProgram, WaitLastsAsLongAsTheMailer) {
    const struct {
        std::chrono::seconds answers_from, ends, waited;
    } cases[] = {{0s, 0s, 0s}, {99s, 2s, 2s}, {3s, 200s, 200s}, {99s, 99s, 11s}};
    // In order: no mailer at all, one that ends after 2 s without answering, one that answers from
    // 3 s on and is awaited to its end at 200 s, and one that stays silent and is given up after
    // 11 s.
    for (const auto& c : cases) {
        MailSite site;
        site.clock.after_sleep = [&] {
            site.launcher.running = site.clock.slept < c.ends;
            site.launcher.answering = site.launcher.running && site.clock.slept >= c.answers_from;
        };
        // Sets the state at 0 s, before anything has slept.
        site.clock.after_sleep();
        warte_auf_mailer(site.context);
        EXPECT_EQ(site.clock.slept, c.waited);
        EXPECT_THAT(site.ui.details,
                    ElementsAre("Warte auf Mailer...", "Warte auf Mailerende...", ""));
    }
}

}  // namespace
}  // namespace zodovez::mailer
