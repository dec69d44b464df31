#include "table/table.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "base/text.h"
#include "bench/measure.h"
#include "sample/office.h"
#include "support/folders.h"

// Articles with one memo each and four tags, opened shared.

namespace zodovez::bench {
namespace {

using platform::ByteLock;
using platform::File;
using platform::LockKind;

constexpr std::size_t articles = 100'000;
/// The work and its yardstick take turns in portions of this size, so that both meet the same load.
constexpr std::size_t portion = 1000;

Table create_articles(const Path& path) {
    const Path model = test::fixture("tables\\office\\DATEN\\DATA003.DBF");
    {
        Table table = Table::create(path, Table::open(model, Access::read_only).structure());
        table.add_tag({"ARTNR", "ARTNR"});
        table.add_tag({"EINMALID", "EINMALID"});
        table.add_tag({"ARTZEILE2", "UPPER(ARTZEILE2)"});
        table.add_tag({"VKNETTO1", "VKNETTO1"});
    }
    return Table::open(path, Access::shared);
}

std::vector<Record> invent_portion(const Table& table, std::size_t first) {
    std::vector<Record> records;
    for (std::size_t ordinal = first; ordinal < first + portion; ++ordinal) {
        Record& record = records.emplace_back(sample::invented_record(table, ordinal));
        record.set_text("ARTZEILE1", std::string(120, 'm'));
        record.set_blank("ARTNOTIZEN");
    }
    return records;
}

/// How many write calls this process has made.
std::size_t write_calls() {
    std::string status(512, ' ');
    File::open(Path::from_utf8("/proc/self/io"), Access::read_only).read(0, status);
    return static_cast<std::size_t>(leading_number(after(status, "syscw:")));
}

/// The lock, read and write calls that an operation makes, on files of their own and without any
/// work in between. Those on the trace are among them. How many pages it writes depends on the
/// trees, so that is counted.
class BareCalls {
public:
    BareCalls(const Path& folder, std::size_t record_length)
        : table_(open(folder / "BARE.DBF")),
          memos_(open(folder / "BARE.FPT")),
          index_(open(folder / "BARE.CDX")),
          trace_(open(folder / "BARE.TRC")),
          record_(record_length, ' ') {
        for (File* file : {&table_, &memos_, &index_, &trace_}) {
            file->write(0, page_);
        }
    }

    /// The seconds that a portion of appends or updates takes which makes `writes` calls in all.
    double appends(std::size_t writes) { return repeat(&BareCalls::append, writes - 7 * portion); }
    double updates(std::size_t writes) { return repeat(&BareCalls::update, writes - 4 * portion); }

private:
    double repeat(void (BareCalls::*operation)(std::size_t), std::size_t pages) {
        return seconds([&] {
            for (std::size_t i = 0; i < portion; ++i) {
                (this->*operation)((pages + i) / portion);
            }
        });
    }

    void append(std::size_t pages) {
        {
            const std::array locks{lock(memos_, 0), lock(memos_, 0x40000000), lock(memos_, last)};
            read(memos_, 0, 4);
            write(memos_, 512 + count_ * 128, 128);
            write(memos_, 0, 4);
        }
        const auto header = lock(table_, last);
        read(table_, 4, 4);
        table_.size();
        const auto record = lock(table_, last - ++count_);
        change_tags(pages, [&] {
            table_.write(count_ * record_.size(), record_);
            write(table_, 1, 7);
        });
    }

    void update(std::size_t pages) {
        const std::size_t position = 1 + random_() % count_;
        {
            const auto reading = lock(index_, last, LockKind::shared);
            read(index_, 4, 8);
        }
        table_.read(position * record_.size(), record_);
        const auto record = lock(table_, last - position);
        table_.read(position * record_.size(), record_);
        change_tags(pages, [&] { table_.write(position * record_.size(), record_); });
    }

    static constexpr std::uint64_t last = 0x7FFFFFFE;

    static File open(const Path& path) {
        return File::open(path, Access::shared, platform::Creation::anew);
    }
    static std::optional<ByteLock> lock(const File& file, std::uint64_t offset,
                                        LockKind kind = LockKind::exclusive) {
        return ByteLock::take(file, {offset}, kind);
    }
    void read(const File& file, std::uint64_t offset, std::size_t size) {
        file.read(offset, std::span(page_).first(size));
    }
    void write(File& file, std::uint64_t offset, std::size_t size) {
        file.write(offset, std::string_view(page_).substr(0, size));
    }

    template <class WriteRecord>
    void change_tags(std::size_t pages, WriteRecord write_record) {
        const auto writing = lock(index_, last);
        read(index_, 4, 8);
        read(trace_, 0, 1);
        write(trace_, 0, 1);
        write_record();
        for (std::size_t i = 0; i < pages; ++i) {
            write(index_, random_() % (1 + count_ / 20) * page_.size(), page_.size());
        }
        write(index_, 4, 8);
        write(trace_, 0, 1);
    }

    File table_;
    File memos_;
    File index_;
    File trace_;
    std::string record_;
    std::string page_ = std::string(512, 'p');
    std::size_t count_ = 0;
    std::minstd_rand random_;
};

void require_done(const Table& table, std::size_t count) {
    if (table.record_count() != count || !table.check_indexes().empty()) {
        throw std::runtime_error("the measured work left a wrong table");
    }
}

double append_in_batches(Table table, std::size_t count) {
    double taken = 0;
    for (std::size_t done = 0; done < count; done += portion) {
        const std::vector<Record> records = invent_portion(table, done);
        taken += seconds([&] { table.append_all(records); });
    }
    require_done(table, count);
    return taken;
}

double read_every_field(const Path& path) {
    const Table table = Table::open(path, Access::shared);
    return best_seconds([&] {
        for (const Record& record : table.records()) {
            for (const Field& field : table.structure().fields()) {
                record.value(field);
            }
        }
    });
}

void measure_bulk_work() {
    const test::TemporaryFolder folder;
    const Path path = folder / "DATA003.DBF";
    // Three times, as the copy is: the first writer of so much also pays for the system's memory.
    std::array<double, 3> appending{};
    for (double& taken : appending) {
        taken = append_in_batches(create_articles(path), articles);
    }
    const double reading = read_every_field(path);
    const double copying = copy_seconds(files_of_table(path));
    report_ratio("read every field / copy of the files", reading, copying, 2);
    report_ratio("append in batches / copy of the files", std::ranges::min(appending), copying, 10);

    report_ratio("append in batches: ten times the records / once, mean",
                 append_in_batches(create_articles(path), 10 * articles),
                 std::reduce(appending.begin(), appending.end()) / appending.size(), 12);
    report_ratio("read every field: ten times the records / once", read_every_field(path), reading,
                 15);
}

void measure_single_appends(Table& table, BareCalls& bare) {
    double taken = 0;
    double yardstick = 0;
    for (std::size_t done = 0; done < articles; done += portion) {
        const std::vector<Record> records = invent_portion(table, done);
        const std::size_t writes = write_calls();
        taken += seconds([&] {
            std::ranges::for_each(records, [&](const Record& record) { table.append(record); });
        });
        yardstick += bare.appends(write_calls() - writes);
    }
    report_ratio("append singly / its bare calls", taken, yardstick, 1.15);
}

void measure_updates(Table& table, BareCalls& bare) {
    const Tag& by_number = *table.find_tag("ARTNR");
    const Field& price = table.field("VKNETTO1");
    std::minstd_rand random;
    const auto change_price = [&](const Value& number) {
        auto locked = table.lock(table.find(by_number, number).value().position());
        locked.value().record().set_number(price, static_cast<double>(random() % 100'000) / 100);
        locked->write();
    };
    double taken = 0;
    double yardstick = 0;
    for (std::size_t done = 0; done < articles; done += portion) {
        std::vector<Value> numbers(portion);
        std::ranges::generate(numbers,
                              [&] { return table.read(1 + random() % articles).value("ARTNR"); });
        const std::size_t writes = write_calls();
        taken += seconds([&] { std::ranges::for_each(numbers, change_price); });
        yardstick += bare.updates(write_calls() - writes);
    }
    report_ratio("seek, lock, change a key, unlock / its bare calls", taken, yardstick, 1.2);
}

void measure_single_records() {
    const test::TemporaryFolder folder;
    Table table = create_articles(folder / "DATA003.DBF");
    BareCalls bare(folder.path(), table.structure().record_length());
    measure_single_appends(table, bare);
    measure_updates(table, bare);
    require_done(table, articles);
}

}  // namespace
}  // namespace zodovez::bench

int main() {
    using namespace zodovez::bench;
    report_memory("memory, up to a million records", cost_apart(measure_bulk_work).megabytes, 64);
    report_memory("memory, record by record", cost_apart(measure_single_records).megabytes, 64);
}
