/*
 * Damages the mail tables on disk as a power cut would, then goes on using them through the
 * ordinary calls, which have to notice the damage themselves; only the test of an interrupted
 * rescue calls the rescue directly. A cut hits the end of a file, so the mail that is meant to be
 * lost has to be the last one written before it. What is checked afterwards is that the readable
 * rows survive in their order and that new mail still gets in.
 */
#include "mailer/queue/rescue.h"
#include "mailer/mail_site.h"
#include "mailer/queue/inbox_writer.h"
#include "mailer/queue/reply_buffer.h"

namespace zodovez::mailer {
namespace {

// Far longer than the 200 bytes that cut_short() removes, so a cut memo file loses part of the
// newest text and the mails before it stay whole.
const std::string long_text(2000, 'x');

class DamagedTable : public testing::Test, public MailSite {
protected:
    /// Takes the end off the last row, or off its memo, as a power cut may.
    void cut_short(std::string_view file) {
        const std::string bytes = text_of(file);
        platform::write_file(*this / file, bytes.substr(0, bytes.size() - 200));
    }

    void receive(std::string_view account, const std::string& subject) {
        test::put_in_inbox(context, account, {"a@b", subject, long_text});
    }

    static OutgoingMail mail(const std::string& subject) {
        return {"A", "a@b", "", subject, long_text};
    }
};

TEST_F(DamagedTable, UnreadableMailLeavesTheInboxAndTheOthersStay) {
    receive("B", "not ours");
    receive("A", "sound");
    receive("A", "torn");
    cut_short("MAILIN.FPT");

    EXPECT_THAT(subjects(take("A")), ElementsAre("sound"));
    EXPECT_FALSE(inbox_has_mail(context, "A"));
    // Sender and subject of the lost mail can still be reported although its text is cut.
    EXPECT_THAT(logged(), HasSubstr("a@b, torn"));
    EXPECT_TRUE(has("MAILIN.DBF.BAD") && has("MAILIN.FPT.BAD"));
    EXPECT_EQ(take("B").at(0).message, long_text);
}

TEST_F(DamagedTable, RescueThatWasInterruptedBeforeItsTableTookPlaceIsCompleted) {
    receive("A", "sound");
    receive("A", "torn");
    cut_short("MAILIN.FPT");
    const std::string damaged_memos = text_of("MAILIN.FPT");
    rescue_if_damaged(context, "MAILIN.DBF");
    ASSERT_TRUE(has("MAILIN.DBF.BAD") && has("MAILIN.FPT.BAD"));
    // As the power left it: the rescued table whole beside the damaged one, which is in place.
    const Path rescued = *this / "MAILIN.DBF.RESCUED";
    platform::make_folders(rescued);
    for (const auto* file : {"MAILIN.DBF", "MAILIN.FPT"}) {
        // The rescued file has to leave its name first, as the damaged one takes that name back in
        // the next step.
        platform::rename(*this / file, rescued / file);
        platform::rename(*this / concat(file, ".BAD"), *this / file);
    }
    platform::write_file(rescued / "COMPLETE", "MAILIN.DBF\nMAILIN.FPT");

    EXPECT_THAT(subjects(take("A")), ElementsAre("sound"));
    // The file put aside must be the damaged one again, byte for byte; the rescued one under this
    // name would mean that the two were mixed up.
    EXPECT_EQ(text_of("MAILIN.FPT.BAD"), damaged_memos);
    EXPECT_FALSE(platform::folder_exists(rescued));
}

TEST_F(DamagedTable, InboxTakesNewMail) {
    for (const auto* file : {"MAILIN.FPT", "MAILIN.DBF"}) {
        receive("A", "sound");
        receive("A", "torn");
        cut_short(file);
        receive("A", "new");
        EXPECT_THAT(subjects(take("A")), ElementsAre("sound", "new")) << file;
    }
    // With the whole memo file gone no old row can be read, so "old" is lost, but the inbox must
    // still accept "new".
    receive("A", "old");
    platform::remove_file(*this / "MAILIN.FPT");
    receive("A", "new");
    EXPECT_THAT(subjects(take("A")), ElementsAre("new"));
}

TEST_F(DamagedTable, FetchLearnsTheStoredMailsFromTheSoundRows) {
    store_in_inbox(context, "A", {"a@b", "sound", long_text}, "key-sound");
    store_in_inbox(context, "A", {"a@b", "torn", long_text}, "key-torn");
    for (const auto* file : {"MAILIN.DBF", "MAILIN.FPT"}) {
        cut_short(file);
        // The key of the torn mail must be missing here, or a fetch would take that mail for
        // stored and never bring it again.
        EXPECT_THAT(stored_server_keys(context, "A"), testing::UnorderedElementsAre("key-sound"))
            << file;
        EXPECT_THAT(subjects(take("A")), ElementsAre("sound")) << file;
        store_in_inbox(context, "A", {"a@b", "sound", long_text}, "key-sound");
        store_in_inbox(context, "A", {"a@b", "torn", long_text}, "key-torn");
    }
}

TEST_F(DamagedTable, QueueAndJournalTakeNewMailAndKeepTheSoundRows) {
    queue(mail("sound"));
    queue(mail("torn"));
    cut_short("MAILOUT.FPT");
    cut_short("POSTOUT.FPT");
    queue(mail("new"));
    for (const auto* table : {"MAILOUT.DBF", "POSTOUT.DBF"}) {
        EXPECT_THAT(test::queued_mails(context, table), ElementsAre(mail("sound"), mail("new")));
    }
}

TEST_F(DamagedTable, SentMailIsStillArchived) {
    const auto send = [&](std::string_view damaged) {
        test::send_queued_mails(context);
        cut_short(damaged);
        postausgang(context);
        // The second run must neither archive a mail twice nor leave one in the journal.
        postausgang(context);
    };
    for (const auto* subject : {"sound", "torn in the archive", "torn in the journal"}) {
        queue(mail(subject));
    }
    // The journal loses its last mail, "torn in the journal", and the other two reach the archive.
    // There "torn in the archive" is now the last, so the cut in the second round hits it, and
    // "sound" and "new" remain.
    send("POSTOUT.FPT");
    queue(mail("new"));
    send("POSTHIST.FPT");

    EXPECT_THAT(subjects_in("POSTHIST.DBF"), ElementsAre("sound", "new"));
    EXPECT_THAT(subjects_in("POSTOUT.DBF"), IsEmpty());
}

TEST_F(DamagedTable, ReplyBufferTakesNewMailAndGetsEmpty) {
    for (const auto* subject : {"first", "second"}) {
        buffer_reply(context, mail(subject));
        buffer_reply(context, mail("torn"));
        // The first cut is met by the next buffer_reply(), the second by queue_buffered_replies(),
        // so both ways into the buffer have to cope with it.
        cut_short("MOPUFFER.FPT");
    }
    EXPECT_TRUE(queue_buffered_replies(context, ids));
    EXPECT_THAT(subjects_in("MAILOUT.DBF"), ElementsAre("first", "second"));
}

}  // namespace
}  // namespace zodovez::mailer
