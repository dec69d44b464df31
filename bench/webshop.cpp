#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "bench/measure.h"
#include "webshop/scripts/interpreter.h"
#include "webshop/support/shop_site.h"

namespace zodovez::bench {
namespace {

void put_order_in_inbox(test::ShopSite& site, std::size_t ordinal, std::string_view article) {
    const sample::ShopMail mail = sample::invented_order_mail(ordinal, article);
    test::put_in_inbox(site.context, webshop::mailerkontoname,
                       {mail.from, mail.subject, mail.text});
}

/// Orders as the invoicing application leaves them: booked once, and then taken over.
void add_old_orders(test::ShopSite& site, std::size_t count) {
    site.receive(sample::plain_order_mail());
    site.cycle();
    Record order = site.orders().at(0);
    order.set_text("STATUS", "8");
    order.set_blank("REMOTE");
    Table orders = site.hold(webshop::orderdbf);
    orders.clear();
    for (std::size_t i = 0; i < count; ++i) {
        append_row(orders, order);
    }
}

void expect_status(const test::ShopSite& site, std::size_t old_orders, std::size_t booked) {
    if (site.read("STATUS.TXT") != fmt::format("{}/{}", old_orders, booked) ||
        !site.logged().empty()) {
        throw std::runtime_error("not all orders were booked: " + site.logged());
    }
}

Cost cost_of_cycle(std::size_t mails) {
    const std::size_t articles = 100 * mails;
    test::ShopSite site({.customers = 0, .articles = articles, .suppliers = 0, .documents = 0});
    site.context.pace = 0;
    add_old_orders(site, 10 * mails);
    {
        const Table table = site.hold(webshop::article_table);
        for (std::size_t i = 0; i < mails; ++i) {
            const auto position = static_cast<RecordNumber>(100 * (i + 1));
            put_order_in_inbox(site, i, table.read(position).trimmed("ARTNR"));
        }
    }
    const Cost cost = cost_apart([&] { site.cycle(); });
    expect_status(site, 10 * mails, mails);
    return cost;
}

double megabytes_after(std::size_t cycles) {
    test::ShopSite site;
    site.context.pace = 0;
    const Cost cost = cost_apart([&] {
        for (std::size_t i = 0; i < cycles; ++i) {
            if (i % 10 == 0) {
                put_order_in_inbox(site, i, "WZ-100");
            }
            site.cycle();
            // What the stand-ins have recorded is not the program's memory.
            site.ui = {};
            site.lights.clear();
            site.launcher.started.clear();
            site.post.sent.clear();
            site.post.fetched.clear();
        }
    });
    expect_status(site, 0, cycles / 10);
    return cost.megabytes;
}

void measure_cycles() {
    const double after_a_hundred = megabytes_after(100);
    report_memory("growth from 100 to 1,000 cycles",
                  std::max(0.0, megabytes_after(1000) - after_a_hundred), 1);
    const Cost small = cost_of_cycle(100);
    const Cost large = cost_of_cycle(1000);
    report_ratio("cycle of 1,000 order mails / a tenth of everything", large.seconds, small.seconds,
                 15);
    report_memory("cycle of 1,000 order mails", large.megabytes, 150);
}

double seconds_of_script(std::size_t bytes) {
    test::ShopSite site;
    std::string script;
    std::string paragraph;
    for (int i = 0; i < 10; ++i) {
        script += fmt::format("textblock = STRTRAN(textblock, 'Field {0}=', 'Feld {0}:')\r", i);
        script += fmt::format("textblock = STRTRAN(textblock, '{0}:  ', '{0}: ')\r", i);
        paragraph += fmt::format("Field {}=        value\r\n", i);
    }
    std::string mail;
    while (mail.size() < bytes) {
        mail += paragraph;
    }
    // Every size is timed for equally long, so that a busy machine slows them alike.
    const std::size_t rounds = 4'000'000 / bytes;
    const double total = best_seconds([&] {
        for (std::size_t i = 0; i < rounds; ++i) {
            webshop::ScriptRun run{*site.shop, {}};
            if (!webshop::script_joxteil(run, mail, script).ends_with("Feld 9: value\r\n")) {
                throw std::runtime_error("the script has failed: " + site.logged());
            }
        }
    });
    return total / static_cast<double>(rounds);
}

void measure_script() {
    report_ratio("twenty replacement lines on 100 kB / on 10 kB", seconds_of_script(100'000),
                 seconds_of_script(10'000), 15);
}

}  // namespace
}  // namespace zodovez::bench

int main() {
    zodovez::bench::measure_script();
    zodovez::bench::measure_cycles();
}
