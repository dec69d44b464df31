#include "sample/datanorm.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "bench/measure.h"
#include "datanorm/import.h"
#include "platform/file_system.h"
#include "sample/office.h"
#include "support/site.h"

namespace zodovez::bench {
namespace {

using datanorm::Import;
using Clock = std::chrono::steady_clock;

/// Notes the longest time for which a window would not have been drawn.
class StopwatchUi final : public Ui {
public:
    void warn(std::string_view /*title*/, std::string_view /*text*/) override {}
    bool ask(std::string_view /*title*/, std::string_view /*text*/) override { return false; }
    void show_status(std::string_view /*text*/) override {}
    void show_details(std::string_view /*text*/) override {}
    void repaint() override {
        const auto now = Clock::now();
        longest_gap = std::max<std::chrono::duration<double>>(longest_gap, now - last_);
        last_ = now;
    }

    double seconds_of(const std::function<void()>& work) {
        last_ = Clock::now();
        const double elapsed = seconds(work);
        repaint();
        return elapsed;
    }

    std::chrono::duration<double> longest_gap{};

private:
    Clock::time_point last_;
};

void require(bool condition) {
    if (!condition) {
        throw std::runtime_error("the import did not do its work");
    }
}

struct Times {
    double read = 0, append = 0, update = 0;
    double total() const { return read + append + update; }
};

/// An office that imports a price list, and then the next year's.
class Office {
public:
    explicit Office(std::size_t articles)
        : articles_(articles),
          first_(sample::write_datanorm_files(site_ / "2024", {articles})),
          second_(sample::write_datanorm_files(site_ / "2025", {articles, 4})) {
        sample::make_office(site_.context.folder, {.articles = 0});
    }

    Times import_both() {
        Context context{site_.context, site_.clock, ui, site_.launcher, {datanorm::normbridge_log}};
        datanorm::Dialogs unattended;
        auto import = Import::dn5(context, unattended);
        require(import && import->choose_supplier("70001") &&
                import->read_product_groups(first_.product_groups) &&
                import->read_discount_groups(first_.discount_groups) &&
                import->change_settings([](datanorm::SupplierSettings& settings) {
                    settings.ausimport = datanorm::Treatment::prices_only;
                }));
        const auto transfer = [&] { require(import->transfer() == datanorm::Outcome::done); };

        Times times;
        times.read = ui.seconds_of([&] { require(import->read_articles(first_.articles)); });
        times.append = ui.seconds_of(transfer);
        ui.seconds_of([&] { require(import->read_articles(second_.articles)); });
        times.update = ui.seconds_of(transfer);
        return times;
    }

    /// The yardstick for an update of prices: one price changed in each record, one by one.
    double single_updates() const {
        Table table = Table::open(data003(), Access::shared);
        require(table.record_count() == articles_);
        const Field& price = table.field("VKNETTO1");
        return seconds([&] {
            for (RecordNumber position = 1; position <= articles_; ++position) {
                require(table.update(position, [&](Record& article) {
                    article.set_number(price, article.number(price) + 1);
                }));
            }
        });
    }

    Path data003() const { return site_ / "DATEN\\DATA003.DBF"; }
    Path work_folder() const { return site_ / "IMPORT"; }
    Path article_file() const { return first_.articles; }

    StopwatchUi ui;

private:
    test::Site site_;
    std::size_t articles_;
    sample::DatanormFiles first_, second_;
};

void measure() {
    const Times small = Office(10'000).import_both();
    Office office(100'000);
    fmt::print("100,000 articles in a file of {} MB\n",
               platform::entry_of(office.article_file())->size / 1'000'000);
    const Cost cost = cost_apart([&] {
        const Times large = office.import_both();
        report_ratio("check, read and compose / copy of the work tables", large.read,
                     copy_seconds(platform::list_files(office.work_folder())), 12);
        report_ratio("transfer as new articles / copy of DATA003", large.append,
                     copy_seconds(files_of_table(office.data003())), 50);
        report_ratio("transfer again, prices only / single updates", large.update,
                     office.single_updates(), 3);
        report_ratio("100,000 articles / 10,000", large.total(), small.total(), 15);
        fmt::print("longest time without repainting: {:.2f} s\n", office.ui.longest_gap.count());
    });
    report_memory("memory", cost.megabytes, 200);
}

}  // namespace
}  // namespace zodovez::bench

int main() { zodovez::bench::measure(); }
