/*
 * Puts faults into a mail cycle of orderpost and checks that the cycles after it bring the shop to
 * the same result as an undisturbed one. A snapshot of the folders is restored for this, so that
 * the runs start from the same three waiting mails. A second test takes a single traced cycle and
 * looks at the order of its file calls, because a restart can rely on a file only if it was
 * flushed in time.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "common/files.h"
#include "support/faults/flush_order.h"
#include "support/faults/sweep.h"
#include "support/programs.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/support/live_shop.h"
#include "webshop/support/shop_site.h"

namespace zodovez::test {
namespace {

using mailer::ReceivedMail;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// A mail may go out twice, but each copy says the same.
auto all_saying(std::string_view words) {
    // Each also matches an empty list, so without the first matcher a customer who got no mail at
    // all would pass.
    return AllOf(Not(IsEmpty()), Each(Field(&ReceivedMail::message, HasSubstr(words))));
}

/// Two orders and a stranger's mail wait for orderpost. Each traced run is one mail cycle.
class InterruptedOrderpost : public testing::Test {
protected:
    InterruptedOrderpost() {
        // Else the program would write this as it starts, and seem to rest before its first cycle.
        webshop::create_ini(shop.office.context);
        shop.send(sample::plain_order_mail());
        shop.send({"fremd@x.example", "Hallo", "Wer liest das?"});
        shop.send(sample::html_order_mail());
    }

    /// Every field of every order but its number, which depends on the time of day.
    std::vector<std::string> orders() const {
        // The fields of all orders go into one flat list, so a lost or doubled order changes its
        // length and fails the comparison just as a wrong value does.
        std::vector<std::string> fields;
        for (const Record& order : rows_of(shop.office / webshop::orderdbf)) {
            for (const auto& field : order.structure().fields()) {
                if (field.name != "KUNDENNR") {
                    fields.push_back(field.holds_text() ? order.trimmed(field)
                                                        : std::string(order.raw(field)));
                }
            }
        }
        return fields;
    }

    void expect_all_mail_dealt_with() {
        const Path archive = shop.office / webshop::archive_table;
        // The statuses follow the order of sending: order, stranger, order. The two booked orders
        // give 0/2, and NUMMERN.TXT must hold each number once, even where a confirmation went out
        // twice.
        EXPECT_THAT(column_of(archive, "STATUS"), ElementsAre("OK", "", "OK"));
        EXPECT_EQ(readdat(shop.office / "STATUS.TXT"), "0/2");
        const auto numbers = column_of(shop.office / webshop::orderdbf, "KUNDENNR");
        ASSERT_EQ(numbers.size(), 2U);
        EXPECT_NE(numbers[0], numbers[1]);
        EXPECT_EQ(readdat(shop.office / "NUMMERN.TXT"), concat(numbers[0], ";", numbers[1], ";"));
        EXPECT_THAT(shop.fetch("anna@beispiel.example"), all_saying(numbers[0]));
        EXPECT_THAT(shop.fetch("urs@rueegg.example"), all_saying(numbers[1]));
        EXPECT_THAT(shop.fetch(sample::shop_error_address), all_saying("Wer liest das?"));
    }

    LiveShop shop;
    const platform::Command orderpost = command_for(shop.office.context, "ORDERPOST.EXE");
};

TEST_F(InterruptedOrderpost, BooksAndConfirmsEachOrderOnce) {
    const Snapshot start(shop.folders());
    std::vector<std::string> undisturbed;
    // The run without a fault sets the standard for the others, so it has to come first. After a
    // fault, one more cycle has to do the recovery before anything is compared.
    const auto finish = [&](const TracedRun& /*run*/, const std::optional<Fault>& fault) {
        if (fault) {
            run_traced(orderpost);
        } else {
            undisturbed = orders();
        }
        // One more cycle finds nothing left to do.
        run_traced(orderpost);
        SCOPED_TRACE(to_utf8(shop.office.logged()));
        EXPECT_EQ(orders(), undisturbed);
        expect_all_mail_dealt_with();
    };
    sweep({orderpost, [&] { start.restore(); }, finish, 20, &start});
}

TEST_F(InterruptedOrderpost, FlushesBeforeItConfirmsOrDeletes) {
    using enum Call::Kind;
    // Two tables are called MAILIN, so the folder has to be part of the pattern.
    const std::string inbox = "Zodovez/MAILIN.DBF";
    const std::string archive = "DATEN/MAILIN.(DBF|FPT)";
    // A row holds a kind of call, the files it touches and the files that must be flushed before
    // it. INTAKE.DAT, for instance, is flushed before the orders or the archive are written and
    // removed after the inbox is flushed, so a restart in between still finds it.
    expect_flushed_first(run_traced(orderpost),
                         {{write, "ORDER.DBF|DATEN/MAILIN.DBF", "INTAKE.DAT"},
                          {write, inbox, "ORDER.(DBF|FPT)|" + archive},
                          {remove, "INTAKE.DAT", inbox},
                          {write, "NUMMERN.TXT", "BOOKING.DAT"},
                          {write, "MAILOUT.DBF|ORDER.DBF", "NUMMERN.TXT"},
                          {write, "ORDER.DBF", "MAILOUT.FPT|POSTOUT.(DBF|FPT)"},
                          {remove, "BOOKING.DAT", "ORDER.(DBF|FPT)"}});
}

}  // namespace
}  // namespace zodovez::test
