/*
 * Runs each of the two exchange programs under injected faults and requires that station and head
 * office still end up as they do without a fault. `lead_up_to_run_of` builds the starting state
 * once, a snapshot restores it before each run, and `finish` lets both sides exchange until quiet
 * and compares books and reserved numbers. The last two tests trace one run from the same state
 * and check that files are flushed before later steps rely on them.
 */
#include "system/exchange.h"

#include <gmock/gmock.h>

#include <set>

#include "mailer/transport/mailer_run.h"
#include "support/faults/flush_order.h"
#include "support/faults/sweep.h"
#include "support/programs.h"
#include "synchronisation/numbers/reservations.h"
#include "synchronisation/relayfield/remote.h"
#include "synchronisation/relayhub/server.h"

namespace zodovez::test {
namespace {

using Lines = std::multiset<std::string>;

// A multiset keeps duplicates, so a number reserved twice is counted twice instead of
// disappearing.
Lines numbers_in(const Path& table) {
    Lines numbers;
    for (const auto& reservation : synchronisation::read_reservations(table)) {
        numbers.insert(reservation.nummer);
    }
    return numbers;
}

void change(const Branch& branch, std::string_view table, std::string_view note) {
    open_table(branch, table).update(1, [&](Record& record) { edit(branch, record, note, 2); });
}

void add_invoice(const Branch& branch) {
    Table invoices = open_table(branch, "DATA010");
    Record invoice = sample::invented_record(invoices, 1000);
    edit(branch, invoice, "neu", 3);
    invoices.append(invoice);
}

/// The records and line items, without the ids, of which one is made anew in every run.
Lines books_of(const Branch& branch) {
    Lines lines;
    for (const auto& [name, content] : business_data(branch)) {
        // Where the name carries an id after the blank, the name is dropped and the id is cut out
        // of the content. A new invoice with id X7 in one run and X9 in the next thus gives the
        // same line.
        const std::string_view id = after(name, " ");
        lines.insert(id.empty() ? name + content : replace_all(content, id, ""));
    }
    return lines;
}

/// One of the two programs is about to take an acknowledgement, merge a customer and an invoice,
/// renew the reserved numbers and send an article of its own.
class InterruptedExchange : public testing::Test {
protected:
    // The settings must be in place before the round that reserves numbers, and the customer comes
    // last because it takes the smallest of them. Counting starts at 20000 with two numbers held,
    // so once the customer's number is used up and replaced, 20001 and 20002 are expected.
    InterruptedExchange() {
        company.change_settings(station, [](Record& row) {
            row.set_logical("HD001_NKR", true);
            row.set_text("HD001_ABN", "20000");
            row.set_number("HD001_ANZ", 2);
        });
        company.run_round();
        add_customer_with_reserved_number();
    }

    // The order gives the run under test all its work. Its own first run sends something to
    // acknowledge, the peer's run answers and adds changes, and the last change stays unsent until
    // the program runs again.
    void lead_up_to_run_of(const Branch& own, const Branch& peer) {
        change(own, "DATA004", "zuerst");
        company.run(own);
        change(peer, "DATA001", "alt");
        add_invoice(peer);
        company.run(peer);
        change(own, "DATA003", "danach");
    }

    void sweep_run_of(Branch& own, Branch& peer) {
        lead_up_to_run_of(own, peer);
        const Snapshot start(company.folders());
        // Filled by the run without a fault and compared with in the others, so that run has to
        // come first.
        Lines books;
        Lines held;
        const auto finish = [&](const TracedRun& /*run*/, const std::optional<Fault>& fault) {
            // An echo of the merged customer would overwrite this.
            change(peer, "DATA001", "neuer");
            exchange_until_quiet(own, peer);
            if (!fault) {
                books = books_of(head);
                held = numbers_in(station / "DATEN\\TANREM.DBF");
                EXPECT_THAT(books, testing::Contains(testing::HasSubstr("neuer")));
                EXPECT_THAT(held, testing::ElementsAre("20001", "20002"));
            }
            expect_in_step(station, head);
            EXPECT_TRUE(books_of(head) == books);
            EXPECT_EQ(numbers_in(station / "DATEN\\TANREM.DBF"), held);
            const Lines saved = numbers_in(head / "DATEN\\TANSAVE.DBF");
            // A count of one rules out both a reservation the head office has lost and one it has
            // recorded twice. Further numbers in its table are not looked at.
            for (const std::string& number : held) {
                EXPECT_EQ(saved.count(number), 1U) << number;
            }
        };
        sweep({program_of(own), [&] { start.restore(); }, finish, 20, &start});
    }

    // Compares addresses, so the branch must be the fixture's own object; a copy of the head
    // office would get the station's program.
    platform::Command program_of(const Branch& branch) const {
        return command_for(branch.context, &branch == &head ? "RELAYHUB.EXE" : "RELAYFIELD.EXE");
    }

    // Must stay ahead of the two references, which are bound to its branches in order of
    // declaration.
    Company company{{.customers = 2, .articles = 2, .suppliers = 1, .documents = 1}};
    Branch& head = company.head_office();
    Branch& station = company.open_station("nord");

private:
    void add_customer_with_reserved_number() {
        Table customers = open_table(station, "DATA001");
        Record customer = sample::invented_record(customers, 1000);
        customer.set_text("KUNDNR", *numbers_in(station / "DATEN\\TANREM.DBF").begin());
        customer.set_blank("EINMALID");
        customers.append(customer);
    }

    /// The program runs again, and then both sides take turns until no package waits anywhere.
    void exchange_until_quiet(Branch& own, Branch& peer) {
        const std::vector folders{head / "SYNCMAST", head / "SYNCHOST", station / "SYNCDATA",
                                  station / "SYNCREMO"};
        platform::remove_file(head.context.drive_c.for_reading("RURIRIR.LOG"));
        platform::remove_file(station / "REMOTE.LOG");
        company.run(own);
        // Odd turns belong to the peer, even ones to the program's own side. Turns 1 and 2 take
        // place even if no folder is left; after that the loop goes on while one of the four
        // exists. Should turn 8 be reached, the assertion leaves just this function, and the
        // caller still makes its comparisons.
        for (int turn = 1; turn < 3 || std::ranges::any_of(folders, platform::folder_exists);
             ++turn) {
            ASSERT_LT(turn, 8) << "the exchange does not come to rest";
            run_within_test(turn % 2 == 0 ? own : peer);
        }
    }

    /// Does the work of the branch's program and mailer. Starting them would take most of a sweep.
    void run_within_test(Branch& branch) {
        using namespace synchronisation;
        Context& context = branch.context;
        context.pace = 0;
        branch.clock.time = platform::SystemClock().now();
        // The mailer runs inside this process, at the moment the program would start it, so its
        // work is part of the same turn.
        branch.launcher.on_start = [&](const Path& /*mailer*/) { mailer::run_mailer(context); };
        const auto resend = [](std::string_view /*question*/) { return true; };
        if (&branch == &head) {
            start_relayhub(context);
            server(context, resend);
        } else {
            remote(context, start_relayfield(context).value(), resend);
        }
        // Taking the warnings out leaves the list empty, so each turn answers for its own.
        EXPECT_THAT(std::exchange(branch.ui.warnings, {}), testing::IsEmpty());
        EXPECT_EQ(branch.logged(), "");
    }
};

TEST_F(InterruptedExchange, RelayhubEndsAsUndisturbed) { sweep_run_of(head, station); }

TEST_F(InterruptedExchange, RelayfieldEndsAsUndisturbed) { sweep_run_of(station, head); }

// Each entry names a kind of call, the files it touches and the files that must be flushed before
// it. The entries form a chain: SYNCINFO.DBF in DATEN or ORG is written after the merged tables
// and finished packages are flushed, and a SYNCINFO.DBF is removed only once that copy is flushed
// itself. In the opposite order, a power cut could leave a record of work whose data never reached
// the disk.
const std::vector<Reliance> on_both_sides = [] {
    using enum Call::Kind;
    const std::string received = "OFFEN/.*(PCK|INF)";
    const std::string merged = "DATEN/DATA\\d+.(DBF|FPT|CDX)|DATEN/RECE.*DAT";
    const std::string built = "FERTIG/.*(PCK|DBF)";
    return std::vector<Reliance>{
        {write, "MOPUFFER.DBF", received},
        {write, "MAILIN.DBF", received},
        {rename, "WARTE/\\d+", merged + "|SYNCINFO.DBF"},
        {write, "(DATEN|ORG)/SYNCINFO.DBF", merged},
        {write, "(DATEN|ORG)/SYNCINFO.DBF", built},
        {remove, "SYNCINFO.DBF", "(DATEN|ORG)/SYNCINFO.DBF"},
        {write, "MAILOUT.DBF", "MAIL\\d+/COMPRESS.PCK|SYNCSTMP.*|DATEN/DATA\\d+.DBF"}};
}();

TEST_F(InterruptedExchange, RelayhubFlushesBeforeItAcknowledgesOrDeletes) {
    lead_up_to_run_of(head, station);
    const TracedRun run = run_traced(program_of(head));
    expect_flushed_first(run, on_both_sides);
    // Concerns the head office alone: its reservations must be on disk before outgoing mail is
    // queued, or a cut could forget numbers that a station goes on to receive.
    expect_flushed_first(run, {{Call::Kind::write, "MAILOUT.DBF", "TANSAVE.DBF|TANSTAND.INF"}});
}

TEST_F(InterruptedExchange, RelayfieldFlushesBeforeItAcknowledgesOrDeletes) {
    lead_up_to_run_of(station, head);
    const TracedRun run = run_traced(program_of(station));
    expect_flushed_first(run, on_both_sides);
    // SETUP.DAT has to be flushed before MOPUFFER.DBF is written, and may go only when SYNCSET is
    // flushed. TANXXX.DBF likewise has to outlast the flush of the tables named beside it.
    expect_flushed_first(run, {{Call::Kind::write, "MOPUFFER.DBF", "SETUP.DAT"},
                               {Call::Kind::remove, "SETUP.DAT", "SYNCSET.(DBF|FPT)"},
                               {Call::Kind::remove, "TANXXX.DBF", "TANREM.DBF|TANRET.DBF"}});
}

}  // namespace
}  // namespace zodovez::test
