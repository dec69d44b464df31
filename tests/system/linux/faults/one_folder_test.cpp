/*
 * Runs ORDERPOST.EXE and the synchronisation side by side in the folder of one head office and
 * checks that neither loses mail of the other. Both are fed at once: changed notes travel between
 * head office and station while new orders land in the shop's maildir. Orderpost works at its own
 * pace next to the test, so the test polls files and folders with soon before it goes on or
 * compares.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "common/files.h"
#include "support/mail/accounts.h"
#include "support/programs.h"
#include "system/exchange.h"
#include "webshop/shop.h"
#include "webshop/support/live_shop.h"
#include "webshop/support/shop_site.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

// Asks at most 30000 times, 2 ms apart. The pauses alone count towards the 60 s, so a slow
// condition makes the real wait longer.
bool soon(const std::function<bool()>& holds) {
    for (auto waited = 0ms; waited < 60s; waited += 2ms) {
        if (holds()) {
            return true;
        }
        platform::SystemClock().sleep(2ms);
    }
    return false;
}

std::string customer_note(const Branch& branch) {
    return open_table(branch, "DATA001").read(1).text("NOTIZEN");
}

/// A head office that has the web shop too. Both programs use one queue, inbox and mailer.
class OneFolder : public testing::Test {
protected:
    OneFolder() {
        sample::make_shop(head.context.folder);
        sample::make_shop(station.context.folder);
        install_programs(head.context, {"ORDERPOST.EXE"});
        add_account(head.context,
                    folder_account(webshop::mailerkontoname, LiveShop::address, post.path()));
        platform::make_folders(mailbox(LiveShop::address));
        company.run_round();
    }

    Path mailbox(std::string_view address) const { return post / address / "new"; }

    // The mail is written outside the mailbox and then renamed into it, so that orderpost cannot
    // pick up half a mail. The first order has ordinal 0 and becomes file 1, and orders is then
    // also the number of mails placed.
    void place_order() {
        const sample::ShopMail mail = sample::invented_order_mail(orders++);
        platform::write_file(
            post / "draft",
            fmt::format("From: {}\nSubject: {}\nContent-Type: text/plain; charset=utf-8\n\n{}",
                        mail.from, to_utf8(mail.subject), to_utf8(mail.text)));
        platform::rename(post / "draft", mailbox(LiveShop::address) / std::to_string(orders));
    }

    // A customer who got a confirmation twice counts once here. Comparing the result with orders
    // therefore needs a different address in each order.
    std::size_t customers_with_mail() const {
        return std::ranges::count_if(platform::list_folders(post.path()), [](const Path& maildir) {
            return maildir.name() != LiveShop::address &&
                   !platform::list_files(maildir / "new").empty();
        });
    }

    Company company{{.customers = 2, .articles = 2, .suppliers = 1, .documents = 1}};
    Branch& head = company.head_office();
    Branch& station = company.open_station("nord");
    TemporaryFolder post;
    std::size_t orders = 0;
};

void write_note(const Branch& branch, std::string_view table, int round) {
    open_table(branch, table).update(1, [&](Record& record) {
        edit(branch, record, std::to_string(round), 1);
    });
}

TEST_F(OneFolder, RelayhubAndOrderpostLoseNoneOfEachOthersMail) {
    const RunningProgram orderpost(
        platform::Process::start(command_for(head.context, "ORDERPOST.EXE")));
    write_note(station, "DATA001", 0);
    company.run(station);
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        // Head office and station write to different tables, so no round has two changes of the
        // same record to settle.
        write_note(head, "DATA004", round);
        for (int i = 0; i < 3; ++i) {
            place_order();
        }
        // With the queue a mail cycle of orderpost begins, and relayhub runs into it.
        ASSERT_TRUE(soon([&] { return platform::file_exists(head / "MAILOUT.DBF"); }));
        company.run(head);
        ASSERT_TRUE(soon([&] { return company.waiting_mails(station) > 0; }));
        // Mail may wait in the inbox for the next run, but the station does not send it again.
        for (int again = 0; again < 3 && customer_note(head) != customer_note(station); ++again) {
            company.run(head);
        }
        ASSERT_TRUE(soon([&] { return !platform::file_exists(head / "MAILOUT.DBF"); }));
        company.run(station);
        ASSERT_THAT(differences(head, station), testing::IsEmpty());
        ASSERT_FALSE(platform::folder_exists(station / "SYNCDATA\\MAIL001"));
        write_note(station, "DATA001", round);
        company.run(station);
    }

    // Eight rounds of three orders make 24, so the status must come to 0/24 and the archive to 24
    // rows. Orderpost may still be busy with the last orders here, hence the waiting.
    EXPECT_TRUE(soon([&] { return readdat(head / "STATUS.TXT") == fmt::format("0/{}", orders); }));
    EXPECT_TRUE(soon([&] { return customers_with_mail() == orders; }));
    EXPECT_EQ(rows_of(head / webshop::archive_table).size(), orders);
}

}  // namespace
}  // namespace zodovez::test
