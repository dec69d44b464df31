/*
 * Plays whole synchronisation runs between the head office H and the stations A and B, each a site
 * of its own, with mail carried in memory. A test edits records, runs sites in the order of the
 * letters given to `run`, and tampers with tables or waiting mail in between. The outcome is read
 * from `notes`, which pairs customer number and note for each row, and from `numbers`, the
 * customer numbers a station still has to give out. Unless a test sets another count, a station
 * holds three: A from 500000 and B from 500003.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mailer/queue/attachments.h"
#include "mailer/queue/queue.h"
#include "network.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "synchronisation/journal/journal.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/relayhub/server.h"
#include "synchronisation/stations/peer_folders.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class Exchange : public testing::Test, protected Network {
protected:
    // The count is how many free numbers the station is to hold; a lower one makes it give some
    // back.
    void set_count(char station, int count) {
        configure(station, [&](Record& row) { row.set_number("HD001_ANZ", count); });
    }

    /// Changes the files in the package of a mail.
    static void repack(mailer::ReceivedMail& mail, const std::function<void(const Path&)>& change) {
        const test::TemporaryFolder folder;
        xdecompress(mailer::unpack_attachments(mail.files).at(0).bytes, folder.path());
        change(folder.path());
        xcompress(folder.path());
        // Only the attachments change. Subject and message stay as the sender wrote them, so the
        // receiver meets the altered content in an otherwise regular mail.
        mail.files = mailer::dateiadd(platform::list_files(folder.path()));
    }

    // Acknowledgements are told by the asterisk in their subject, and counted over all sites since
    // the test began.
    int acknowledgements() {
        return static_cast<int>(std::ranges::count_if(
            post.sent, [](const auto& mail) { return contains(mail.subject, "*"); }));
    }
};

TEST_F(Exchange, SettledSidesKeepNoFoldersAndAskNothing) {
    edit('A', 1, "a");
    settle();
    EXPECT_EQ(questions, 0);
    for (const char* folder : {"SYNCMAST", "SYNCHOST", "SYNCDATA", "SYNCREMO"}) {
        EXPECT_FALSE(platform::folder_exists(site('H') / folder)) << folder;
        EXPECT_FALSE(platform::folder_exists(site('A') / folder)) << folder;
    }
    // The record came from A by way of H, yet B's row carries B's own key.
    EXPECT_EQ(table('B').read(1).trimmed("SYNCHROKEY"), "Filiale B");
}

TEST_F(Exchange, LineItemsChangedWithinTheSameSecondAreSent) {
    const Record order = sample::invented_record(table('A', "DATA010.DBF"), 0);
    table('A', "DATA010.DBF").append(order);
    // The order's record stays as it is in the second round. Only the line item file grows from
    // two to three lines, so that file alone must reveal the change.
    for (const std::size_t lines : {2, 3}) {
        const Path file = sample::write_line_items(site('A').context.folder, order, lines);
        settle();
        EXPECT_EQ(platform::read_file(site('B') / relative_text(site('A').context, file)),
                  platform::read_file(file));
    }
}

TEST_F(Exchange, RecordsWithoutAnIdOfTheirOwnGetOneAndTravel) {
    edit('H', 1, "a");
    // Row 2 shares its ID with row 1, and row 3 has none. Were the IDs left so, the rows could not
    // be told apart at A; three equal pairs there show that each row arrived as one of its own.
    Record copy = table('H').blank_record();
    copy.assign(table('H').lock(1)->record());
    table('H').append(copy);
    copy.set_blank("EINMALID");
    table('H').append(copy);
    run("HA");
    EXPECT_EQ(notes('A'), "1=a 1=a 1=a");
}

TEST_F(Exchange, LockedRecordWaitsAndNeverReplacesANewerVersion) {
    edit('A', 1, "a");
    run("AH");
    {
        // The lock covers row 1 only, so customer 2 gets through while "b" and then "c" wait at H.
        // Once it is released, H runs without A: "c" has to come from the waiting packages, and
        // "b" must not end up on top of it.
        Table customers = table('H');
        const auto lock = customers.lock(1);
        edit('A', 1, "b");
        run("AH");
        edit('A', 1, "c");
        edit('A', 2, "x");
        run("AH");
        EXPECT_EQ(notes('H'), "1=a 2=x");
    }
    run("H");
    EXPECT_EQ(notes('H'), "1=c 2=x");
    EXPECT_FALSE(platform::folder_exists(site('H') / "SYNCHOST"));
}

TEST_F(Exchange, TableInExclusiveUseIsMergedByALaterRun) {
    edit('H', 1, "a");
    run("H");
    {
        // The table is held just for the life of this object. The later run of A gets no new edit,
        // so the record must come from the package that the first run could not merge.
        const Table held = table('A', "DATA001.DBF", Access::exclusive);
        run("AH");
    }
    EXPECT_EQ(notes('A'), "");
    run("A");
    EXPECT_EQ(notes('A'), "1=a");
}

TEST_F(Exchange, InterruptedMergeIsNotEchoedWhileItsRecordsWait) {
    edit('A', 1, "a");
    {
        const Table held = table('H', "DATA001.DBF", Access::exclusive);
        run("AH");
    }
    // As a merge leaves it that is killed between record and journal.
    edit('H', 1, "a");
    platform::make_folders(site('H') / "SYNCHOST\\A_EXAMPLE_ORG\\ARBEIT");
    edit('A', 1, "b");
    {
        // With the row locked, H cannot finish the merge in either run. It must not take its own
        // "a" for a fresh edit and send it out, since that could replace the newer "b" at A.
        Table customers = table('H');
        const auto lock = customers.lock(1);
        run("HH");
    }
    settle();
    for (const char name : {'H', 'A', 'B'}) {
        EXPECT_EQ(notes(name), "1=b") << name;
    }
}

TEST_F(Exchange, RefusedDocumentLeavesTheLineItemsOfItsNamesake) {
    Record order = sample::invented_record(table('A', "DATA010.DBF"), 0);
    table('A', "DATA010.DBF").append(order);
    const Path sent = sample::write_line_items(site('A').context.folder, order, 2);
    // Another ID makes this a different document under the same name, with three line items at H
    // against two from A.
    order.set_text("EINMALID", "1");
    table('H', "DATA010.DBF").append(order);
    const Path local = sample::write_line_items(site('H').context.folder, order, 3);
    const std::string items = platform::read_file(local);
    {
        // The table lock keeps the record out, so its line items must stay out too, or H's
        // document would show the lines of another one. After the lock, record and lines arrive
        // together.
        Table orders = table('H', "DATA010.DBF");
        const auto lock = orders.lock_table();
        run("AH");
    }
    EXPECT_EQ(platform::read_file(local), items);
    run("H");
    EXPECT_EQ(platform::read_file(local), platform::read_file(sent));
}

TEST_F(Exchange, FailedPackingLeavesTheRecordChanged) {
    edit('A', 1, "a");
    // A file of that name prevents the folder from being made, so packing fails. The edit must not
    // count as sent then: the next run has to pick it up with no further change to the record.
    platform::write_file(site('A') / "SYNCDATA", "in the way");
    run("A");
    EXPECT_THAT(site('A').ui.warnings, Contains(HasSubstr("[502]")));
    platform::remove_file(site('A') / "SYNCDATA");
    run("AH");
    EXPECT_EQ(notes('H'), "1=a");
}

TEST_F(Exchange, UnsoundMailIsLoggedAndNotAcknowledged) {
    edit('A', 1, "a");
    run("A");
    const mailer::ReceivedMail sound = mailbox('H').at(0);
    std::string cut = mailer::unpack_attachments(sound.files).at(0).bytes;
    cut.pop_back();
    std::vector<mailer::ReceivedMail> mails(6, sound);
    // In order, the six mails have an unknown sender, no attachment, a package short of its last
    // byte, a foreign attachment, a subject whose folder part climbs out with "..", and a notice
    // in place of the message.
    mails[0].absender = "fremd@example.org";
    mails[1].files = "";
    mails[2].files = mailer::pack_attachments({{{"COMPRESS.PCK", cut}}});
    mails[3].files = mailer::pack_attachments({{{"WARNUNG.TXT", "..."}}});
    mails[4].betreff = "SYNCDATA #..\\..\\x";
    mails[5].files = mails[3].files;
    mails[5].message = "Diese Nachricht wurde gesperrt.";
    for (const auto& mail : mails) {
        // Reset for each mail, so that every one has to log its own error.
        site('H').context.log.last_error = ErrorNumber::none;
        mailbox('H') = {mail};
        run("H");
        EXPECT_EQ(site('H').context.log.last_error, ErrorNumber::bad_input);
    }
    EXPECT_EQ(acknowledgements(), 0);
    EXPECT_EQ(notes('H'), "");
}

TEST_F(Exchange, DamagedTableInAWholePackageIsLoggedAndBlocksNoLaterTransfer) {
    // The first damage leaves nothing of a table, the second cuts the last 10 bytes off a real
    // one. Both are packed anew, so the package itself unpacks and the fault shows only when the
    // table is read.
    const std::function<std::string(const std::string&)> damages[] = {
        [](const std::string& /*bytes*/) { return "junk"; },
        [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 10); },
    };
    for (const auto& damage : damages) {
        site('H').context.log.last_error = ErrorNumber::none;
        edit('A', 1, "a");
        run("A");
        repack(mailbox('H').at(0), [&](const Path& folder) {
            const Path file = folder / "DATA001.DBF";
            platform::write_file(file, damage(platform::read_file(file)));
        });
        run("H");
        EXPECT_EQ(site('H').context.log.last_error, ErrorNumber::table_damaged);
        // A later edit of the same record must still arrive, so the damaged transfer may not hold
        // up the ones behind it.
        edit('A', 1, "b");
        run("AH");
        EXPECT_EQ(notes('H'), "1=b");
    }
    EXPECT_THAT(site('H').logged(), HasSubstr("DATA001"));
}

TEST_F(Exchange, FilesAttachedUnpackedAreApplied) {
    edit('A', 1, "a");
    run("A");
    mailer::ReceivedMail& mail = mailbox('H').at(0);
    const test::TemporaryFolder folder;
    xdecompress(mailer::unpack_attachments(mail.files).at(0).bytes, folder.path());
    mail.files = mailer::dateiadd(platform::list_files(folder.path()));
    // The message names the files it brings, so it has to name the table once the package is gone.
    mail.message = replace_all(mail.message, package_file_name, "DATA001.DBF");
    run("H");
    EXPECT_EQ(notes('H'), "1=a");
    EXPECT_EQ(acknowledgements(), 1);
}

TEST_F(Exchange, StationForwardsThePackagesOfStrangers) {
    edit('H', 1, "a");
    run("H");
    // With a sender that A does not know, the package is not merged but passed on to X under a
    // subject of its own.
    mailbox('A').at(0).absender = "fremd@example.org";
    run("A");
    EXPECT_EQ(notes('A'), "");
    ASSERT_EQ(mailbox('X').size(), 1U);
    EXPECT_EQ(mailbox('X')[0].betreff, "Nicht erkannte Email");
}

TEST_F(Exchange, PeerWithoutStampsIsServed) {
    for (const char* note : {"a", "b"}) {
        edit('A', 1, note);
        run("A");
        // The message is reduced to a bare path. H must still merge and answers with a plain "OK".
        // A's second run fetches the first such answer, and no question follows, so A accepts it
        // as an acknowledgement.
        mailbox('H').at(0).message = "C:\\ZODOVEZ\\SYNCDATA\\MAIL001\\COMPRESS.PCK";
        run("H");
        EXPECT_EQ(notes('H'), concat("1=", note));
        EXPECT_EQ(mailbox('A').at(0).message, "OK");
    }
    EXPECT_EQ(questions, 0);
}

TEST_F(Exchange, NoHoldsBackOnlyThePendingStation) {
    edit('H', 1, "a");
    run("HB");
    // A's mail is lost before A runs, so H still waits for A but not for B. The one question
    // concerns A, and answering no must leave B's next mail untouched.
    mailbox('A').clear();
    resend = false;
    run("H");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(mailbox('A').size(), 0U);
    EXPECT_EQ(mailbox('B').size(), 1U);
}

TEST(Numbers, LateSettingsDoNotUndoNewerOnesWhateverTheClocks) {
    using std::chrono::hours;
    using std::chrono::minutes;
    const std::chrono::milliseconds offsets[] = {
        hours(0), -hours(23), -hours(24), -hours(24) - minutes(6), -hours(25) * 30, hours(25)};
    // A's first mail, which still asks for three numbers, arrives after the one that asks for one.
    // A must stay at 500000 whatever its clock says. The returned 500001 and 500002 then join B's
    // three to make the five it is to hold.
    for (const auto offset : offsets) {
        Network network;
        network.clock_offsets['A'] = offset;
        network.run("H");
        network.delay('A');
        network.configure('A', [](Record& row) { row.set_number("HD001_ANZ", 1); });
        network.edit('A', 1, "a");
        network.run("HA");
        network.deliver_late('A');
        network.run("AH");
        network.configure('B', [](Record& row) { row.set_number("HD001_ANZ", 5); });
        network.run("HB");
        EXPECT_THAT(network.numbers('A'), ElementsAre("500000")) << offset.count();
        EXPECT_THAT(network.numbers('B'),
                    ElementsAre("500001", "500002", "500003", "500004", "500005"))
            << offset.count();
        // Only the offsets 0 and +25 hours leave A's log empty; the four clocks that run behind
        // are reported.
        EXPECT_EQ(network.site('A').logged().empty(), offset > -hours(1)) << offset.count();
    }
}

TEST_F(Exchange, NumberRangeInExclusiveUseLeavesTheStationsTheirNumbers) {
    {
        // H cannot open the customer table during its run. It warns, but both stations must still
        // end up with their three numbers.
        const Table held = table('H', "DATA001.DBF", Access::exclusive);
        run("H");
    }
    EXPECT_THAT(site('H').ui.warnings, Contains(HasSubstr("DATA001.DBF")));
    run("AB");
    EXPECT_THAT(numbers('A'), ElementsAre("500000", "500001", "500002"));
    EXPECT_THAT(numbers('B'), ElementsAre("500003", "500004", "500005"));
}

TEST_F(Exchange, ReturnedNumbersGoToAnotherStation) {
    set_count('A', 1);
    edit('A', 1, "a");
    run("HAH");
    // A gave back 500001 and 500002. B already holds three and needs one more, so it gets the
    // lowest free number, 500001, and not the unused 500006.
    set_count('B', 4);
    run("HB");
    EXPECT_THAT(numbers('B'), ElementsAre("500001", "500003", "500004", "500005"));
}

TEST_F(Exchange, LateReturnFreesNoNumberThatWasOfferedAgainButTheNextReturnDoes) {
    set_count('A', 1);
    edit('A', 1, "a");
    run("HA");
    // A's mail giving up 500001 and 500002 is held back. Meanwhile the count returns to 3 and H
    // offers A the same two again, so that old mail may no longer free them, and B's fourth number
    // is 500006.
    delay('H');
    set_count('A', 3);
    run("HA");
    set_count('A', 1);
    run("H");
    set_count('B', 4);
    run("HB");
    EXPECT_THAT(numbers('A'), ElementsAre("500000", "500001", "500002"));
    EXPECT_THAT(numbers('B'), ElementsAre("500003", "500004", "500005", "500006"));

    // Given up a second time, they come free.
    edit('A', 2, "b");
    run("AH");
    set_count('B', 6);
    run("HB");
    EXPECT_THAT(numbers('A'), ElementsAre("500000"));
    EXPECT_THAT(numbers('B'),
                ElementsAre("500001", "500002", "500003", "500004", "500005", "500006"));
}

TEST_F(Exchange, NumbersThatNeverReachedTheStationComeFreeWithItsNextReturn) {
    set_count('A', 5);
    run("H");
    // H has reserved five numbers for A, but A never sees that mail. A's next return must cover
    // them as well: its one number and B's seven then fill 500000 to 500007 without a gap.
    mailbox('A').clear();
    set_count('A', 1);
    edit('A', 1, "a");
    run("HAH");
    set_count('B', 7);
    run("HB");
    EXPECT_THAT(numbers('A'), ElementsAre("500000"));
    EXPECT_THAT(numbers('B'),
                ElementsAre("500001", "500002", "500003", "500004", "500005", "500006", "500007"));
}

TEST_F(Exchange, ReturnFreesNoNumberThatTheNotesNeverHad) {
    run("HAB");
    set_count('B', 2);
    run("HB");
    // As when the station's folder at the head office is new, after a loss or for a new address.
    platform::remove_file(site('H') / "SYNCSET" / station_folder_name(address('B')) /
                          "TANSTAND.INF");
    // A uses up 500000 and needs a third number. It gets 500005, which B gave up when its count
    // fell to 2. 500003 and 500004 stay with B although H's file about them is gone.
    edit('A', 500000, "a");
    edit('B', 1, "b");
    run("ABHA");
    EXPECT_THAT(numbers('B'), ElementsAre("500003", "500004"));
    EXPECT_THAT(numbers('A'), ElementsAre("500001", "500002", "500005"));
}

TEST_F(Exchange, NumbersReservedWhileAStationWasHeldBackComeFree) {
    edit('H', 1, "a");
    run("H");
    mailbox('A').clear();
    resend = false;
    // H reserves 500006 and 500007 for A here, but the mail is held back because the resend is
    // declined. With the count at 3 again A does not need them, and B's two additional numbers
    // must be exactly these.
    set_count('A', 5);
    run("H");
    resend = true;
    set_count('A', 3);
    edit('A', 2, "b");
    run("HAH");
    set_count('B', 5);
    run("HB");
    EXPECT_THAT(numbers('A'), ElementsAre("500000", "500001", "500002"));
    EXPECT_THAT(numbers('B'), ElementsAre("500003", "500004", "500005", "500006", "500007"));
}

TEST_F(Exchange, ReservationStopsAtSixDigits) {
    // Three numbers are wanted from 999998 on, but only two have six digits. The station gets
    // those two, and H logs that the range has ended.
    configure('A', [](Record& row) { row.set_text("HD001_ABN", "999998"); });
    run("HA");
    EXPECT_THAT(numbers('A'), ElementsAre("999998", "999999"));
    EXPECT_THAT(site('H').logged(), HasSubstr("999999"));
}

TEST_F(Exchange, JournalOfAnotherVersionGivesWayToABaseline) {
    edit('A', 1, "a");
    run("AH");
    // A journal of another version is not compared. A takes its present records as the new
    // starting point, so "b" counts as already known and H keeps "a".
    table('A', "SYNCINFO.DBF").update(1, [](Record& row) { row.set_text("CVERSION", "5.00"); });
    edit('A', 1, "b");
    run("AH");
    EXPECT_EQ(notes('H'), "1=a");
}

TEST_F(Exchange, JournalWithOtherFieldsKeepsItsRows) {
    edit('A', 1, "a");
    run("AH");
    {
        // The rows are kept but the layout differs; the block closes the table before it is
        // renamed into place. Had the journal started afresh as for another version, customer 2
        // would count as known and never reach H.
        Table old = Table::create(site('A') / "OLD.DBF",
                                  {Field::text("INDEXFELD", 30), Field::text("CHECKSUM", 12),
                                   Field::text("CVERSION", 5)});
        copy_records(table('A', "SYNCINFO.DBF"), old);
    }
    platform::rename(site('A') / "OLD.DBF", site('A') / "DATEN\\SYNCINFO.DBF");
    edit('H', 1, "b");
    edit('A', 2, "c");
    run("AH");
    EXPECT_EQ(notes('H'), "1=b 2=c");
    EXPECT_EQ(table('A', "SYNCINFO.DBF").structure(), dbstruc());
}

TEST_F(Exchange, HeadOfficeDoesNotStartWithoutTheSetupProgram) {
    platform::remove_file(site('H') / "RELAYDESK.EXE");
    EXPECT_EQ(start_relayhub(site('H').context), HubStart::refused);
    // Exactly one warning is expected, so the refused start may not go on to report anything else.
    EXPECT_THAT(site('H').ui.warnings,
                ElementsAre("Die Datei 'RELAYDESK.EXE' konnte nicht gefunden werden. Bitte wenden "
                            "Sie sich an den Systemadministrator. Weiter mit 'OK'..."));
}

TEST_F(Exchange, SecondStartLeavesARunAndItsMailAlone) {
    Context& hub = site('H').context;
    {
        // Holding the peer folders stands for a run in progress. The second start must warn and
        // leave the queued fetch alone, as it belongs to the first. Once the folders are released,
        // a normal start works the queue off.
        const auto first_run = reserve_peer_folders(hub);
        ASSERT_TRUE(mailer::queue_fetch(hub, "Zentrale"));
        run("H");
        EXPECT_THAT(site('H').ui.warnings, ElementsAre(HasSubstr("bereits eine Synchronisation")));
        EXPECT_TRUE(mailer::queue_exists(hub));
    }
    start_relayhub(hub);
    EXPECT_FALSE(mailer::queue_exists(hub));
}

TEST_F(Exchange, InterruptedRebuildOfTheStationTableLosesNoRow) {
    Context& hub = site('H').context;
    // Rebuilds the state halfway through: the rows lie in UPDATE, the table itself is new and
    // empty, and HUPDATE.INF marks the work as unfinished. `create_host_db` has to bring the rows
    // back and not settle for the empty table.
    platform::make_folders(hub.folder / "DATEN\\UPDATE");
    for (const Path& file : files_of_table(station_table_path(hub))) {
        platform::copy_file(file, hub.folder / "DATEN\\UPDATE" / file.name());
    }
    Table::create(station_table_path(hub), create_ini_kette());
    platform::write_file(hub.folder / "HUPDATE.INF", "");
    create_host_db(hub);
    EXPECT_EQ(listed_stations(hub).value().at(1).row.text("HOSTDBF"), "DATA001;DATA010");
    EXPECT_EQ(create_ini_kette().fields().size(), 161U);
}

}  // namespace
}  // namespace zodovez::synchronisation
