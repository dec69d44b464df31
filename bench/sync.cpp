#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "bench/measure.h"
#include "platform/file_system.h"
#include "support/company/company.h"

// Measures the real programs as processes, with their mail going through a folder.

namespace zodovez::bench {
namespace {

using test::Branch;
using test::Company;

constexpr std::size_t many_articles = 100'000;
constexpr double new_price = 47.11;

/// A head office and one station that has received its settings.
struct Pair {
    explicit Pair(std::size_t articles) : company({.articles = articles}) {
        company.patience = std::chrono::minutes(20);
        company.run_round();
    }

    Cost run(const Branch& branch) const {
        return cost_apart([&] { company.run(branch); });
    }

    Company company;
    Branch& head = company.head_office();
    Branch& station = company.open_station("station1");
};

struct Transfer {
    double single_updates = 0;  ///< the seconds that changing the articles one by one took
    Cost sending, receiving;

    double seconds() const { return sending.seconds + receiving.seconds; }
};

void reprice_articles(const Branch& branch) {
    Table articles = test::open_table(branch, "DATA003");
    const RecordNumber count = articles.record_count();
    for (RecordNumber position = 1; position <= count; ++position) {
        articles.update(position,
                        [](Record& article) { article.set_number("VKNETTO1", new_price); });
    }
    articles.flush();
}

void check_prices(const Branch& branch) {
    const Table articles = test::open_table(branch, "DATA003");
    for (const Record& article : articles.records()) {
        if (article.number("VKNETTO1") != new_price) {
            throw std::runtime_error("an article has not arrived");
        }
    }
}

Transfer change_all_articles(const Pair& pair) {
    const Transfer transfer{seconds([&] { reprice_articles(pair.head); }), pair.run(pair.head),
                            pair.run(pair.station)};
    check_prices(pair.station);
    pair.company.run(pair.head);  // takes the acknowledgements
    return transfer;
}

void measure() {
    Pair pair(many_articles);
    const Cost one = pair.run(pair.head);
    report_ratio("a run for one station, no change, against a copy of DATEN", one.seconds,
                 copy_seconds(platform::list_files(pair.head / "DATEN")), 10);

    const Transfer all = change_all_articles(pair);
    fmt::print("{:<58} {:8.3f} s + {:7.3f} s, single updates {:.3f} s\n",
               "  of which the head office sends, the station receives", all.sending.seconds,
               all.receiving.seconds, all.single_updates);
    report_ratio("all articles changed and merged, against their single updates", all.seconds(),
                 all.single_updates, 3);
    report_ratio("the same against a tenth of the articles", all.seconds(),
                 change_all_articles(Pair(many_articles / 10)).seconds(), 15);

    for (int station = 2; station <= 10; ++station) {
        pair.company.list_station(fmt::format("station{}", station));
    }
    const Cost baselines = pair.run(pair.head);
    const Cost ten = pair.run(pair.head);
    report_ratio("a run for ten stations against the run for one", ten.seconds, one.seconds, 4);

    report_memory(
        "relayhub and its mailer",
        std::max({one.megabytes, all.sending.megabytes, baselines.megabytes, ten.megabytes}), 150);
    report_memory("relayfield and its mailer", all.receiving.megabytes, 150);
}

}  // namespace
}  // namespace zodovez::bench

int main() { zodovez::bench::measure(); }
