/*
 * Turns a folder of files into numbered package folders, and joins part tables back into whole
 * ones. On the way out, TableParts splits a table while it is filled, and aufteil_anlagen plans
 * the packages, checks the plan and only then touches the files. On the way in, join_parts appends
 * the parts to their table and leaves out what is damaged. Both ways rely on the same part names,
 * such as C010_001.DBF for DATA010.DBF.
 */
#include "synchronisation/packages/distribution.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/record_batch.h"
#include "synchronisation/stations/exchanged_tables.h"

namespace zodovez::synchronisation {
namespace {

// Rounds to the nearest whole number, halves upwards: 5 and 2 give 12 / 4 = 3. `b` must not be 0.
std::uint64_t rounded_quotient(std::uint64_t a, std::uint64_t b) { return (2 * a + b) / (2 * b); }

// 3 gives 2, while 0, 1 and 2 all give 1, so the result can serve as a divisor.
std::uint64_t less_one_but_positive(std::uint64_t number) {
    return std::max<std::uint64_t>(number, 2) - 1;
}

// With size 10000, 1000 rows and limit 1000, the quotient is 10 and the divisor 9; 1000 / 9 rounds
// to 111, which gives 110 rows in a part and so ten parts.
std::uint64_t rows_per_part(std::uint64_t size, std::uint64_t rows, std::uint64_t limit) {
    constexpr std::uint64_t most_parts = 999;
    const std::uint64_t divisor = less_one_but_positive(rounded_quotient(size, limit));
    // The second bound is rounded up so that 999 parts always suffice, as part names have three
    // digits: 1000000 rows need at least 1002 in each.
    return std::max(less_one_but_positive(rounded_quotient(rows, divisor)),
                    (rows + most_parts - 1) / most_parts);
}

/// A later package of nothing but such a file would not be acknowledged, and so never complete its
/// transfer if it were lost.
bool is_not_worth_a_package(const Path& file) {
    const std::string name = upper(file.name());
    return name == "MAXDIR.INF" ||
           (name == "TANRET.DBF" && Table::open(file, Access::read_only).record_count() == 0);
}

// Only a plan: making one changes nothing on the disk.
struct Distribution {
    struct Package {
        std::vector<Path> files;
        std::uint64_t size = 0;
    };
    std::vector<Package> packages;
    std::vector<Path> dropped;
};

Distribution distribute(const Path& folder, const PackageLimits& limits) {
    Distribution result;
    auto& packages = result.packages;
    for (const platform::Entry& entry : platform::list_entries(folder)) {
        if (entry.is_folder) {
            continue;
        }
        // Looks at what the package already holds, so its last file may take it past
        // maxmailgroesse. With maxmailfiles at 10, a package is full at nine files.
        const bool full =
            !packages.empty() && (packages.back().size > limits.maxmailgroesse ||
                                  packages.back().files.size() + 1 >= limits.maxmailfiles);
        // Such a file is dropped only where it would have to open a further package. As the first
        // file of the folder it still gets one.
        if (full && is_not_worth_a_package(entry.path)) {
            result.dropped.push_back(entry.path);
            continue;
        }
        if (full || packages.empty()) {
            packages.emplace_back();
        }
        packages.back().files.push_back(entry.path);
        packages.back().size += entry.size;
    }
    return result;
}

bool fits_one_transfer(const Distribution& distribution, const PackageLimits& limits) {
    constexpr std::uint64_t room_for_names_and_settings = 1 << 20;
    return std::ssize(distribution.packages) <= limits.packages &&
           std::ranges::all_of(distribution.packages, [](const Distribution::Package& package) {
               return package.size + room_for_names_and_settings <= largest_unpacked_package;
           });
}

void append_readable_records(Context& context, const Table& part, Table& whole) {
    const FieldMap fields(part.structure(), whole.structure());
    RecordBatch batch(whole);
    // Two guards: the inner one gives up a single record, the outer one the rest of the part when
    // reading on fails. Records already taken are kept in both cases.
    unless_damaged(context, [&] {
        for (const Record& record : part.records()) {
            Record copy = whole.blank_record();
            if (unless_damaged(context, [&] { fields.copy(record, copy); })) {
                batch.add(std::move(copy));
            }
        }
    });
    batch.finish();
}

// A transfer is unpacked anew for each merge, so the joined table is scratch.
void join_table(Context& context, const Path& file, const std::vector<Path>& parts) {
    // Stays empty when the table is missing or damaged; the first part that opens then supplies
    // the structure for a new one.
    std::optional<Table> whole;
    if (platform::file_exists(file)) {
        unless_damaged(context, [&] {
            whole = Table::open(file, Access::exclusive);
            whole->treat_as_scratch();
        });
    }
    for (const Path& path : parts) {
        context.ui.repaint();
        unless_damaged(context, [&] {
            const Table part = Table::open(path, Access::read_only);
            if (!whole) {
                whole = Table::create(file, part.structure());
                whole->treat_as_scratch();
            }
            append_readable_records(context, part, *whole);
        });
        // Reached after damage too, so a damaged part is deleted as well. Any other failure leaves
        // the function before this and the part stays.
        platform::remove_file(path);
        platform::remove_file(path.with_extension(".FPT").exactly_spelled());
    }
}

}  // namespace

std::string three_digits(int number) { return fmt::format("{:03}", number); }

Path package_folder(const Path& folder, int number) {
    return folder / concat("MAIL", three_digits(number));
}

TableParts::TableParts(Context& context, const Path& file, const Structure& structure,
                       std::uint64_t rows, std::uint64_t limit)
    : context_(context),
      whole_(Table::create(file, structure)),
      file_(file),
      structure_(whole_->structure()) {
    whole_->treat_as_scratch();
    // The file made just now is still empty, so its size is what the table takes without records.
    // Memo contents are not counted.
    const std::uint64_t size =
        platform::entry_of(file).value().size + rows * structure_.record_length();
    if (size > limit) {
        rows_per_part_ = rows_per_part(size, rows, limit);
        // Closes the empty table, which from now on only serves begin_part as the pattern to copy.
        // rows_per_part_ is at least 1 here, so it cannot be mistaken for the 0 of an unsplit
        // table.
        whole_.reset();
    } else {
        batch_.emplace(*whole_);
    }
}

void TableParts::add(Record record) {
    // The first part is begun by the first record, so a split table that gets no records has no
    // parts. The part size rests on the `rows` given to the constructor; adding more records than
    // that makes more parts than reckoned with.
    if (rows_per_part_ > 0 && (!part_ || rows_in_part_ == rows_per_part_)) {
        begin_part();
    }
    ++rows_in_part_;
    batch_->add(std::move(record));
}

void TableParts::finish() {
    // There is no batch yet when a split table has received nothing.
    if (batch_) {
        batch_->finish();
    }
}

// The parts are packed and deleted before anything here is flushed, so each begins as a copy of
// the empty whole, which spares the flushes of making a table anew, and is scratch.
void TableParts::begin_part() {
    // The order matters: waiting records are written first, then the batch goes, and only then the
    // table it writes to.
    finish();
    batch_.reset();
    part_.reset();
    context_.ui.repaint();
    const std::string stem =
        concat(replace_all(upper(file_.stem()), "DATA", "C"), "_", three_digits(++parts_));
    const Path part = (file_.parent() / concat(stem, ".DBF")).exactly_spelled();
    platform::copy_file(file_, part);
    // Only a table with memo fields has this file; its part needs a copy under the part's own
    // name.
    if (const Path memos = file_.with_extension(".FPT").exactly_spelled();
        platform::file_exists(memos)) {
        platform::copy_file(memos, (file_.parent() / concat(stem, ".FPT")).exactly_spelled());
    }
    part_ = Table::open(part, Access::exclusive);
    part_->treat_as_scratch();
    batch_.emplace(*part_);
    rows_in_part_ = 0;
}

bool aufteil_anlagen(Run& run, const Path& folder) {
    const Distribution distribution = distribute(folder, run.limits);
    // Must come before the first deletion, so that a refusal leaves the folder as it was.
    if (!fits_one_transfer(distribution, run.limits)) {
        return false;
    }
    for (const Path& file : distribution.dropped) {
        platform::remove_file(file);
    }
    std::vector<std::vector<Path>> contents;
    for (const Distribution::Package& package : distribution.packages) {
        contents.push_back(package.files);
    }
    // pack_next is given no number, so it has to be called once for each package, in the order of
    // `contents`.
    PackageMaker maker(std::move(contents));
    // Until the folder is flushed, the packages are only being built; so each package folder
    // needs only its own flush.
    for (int number = 1; number <= std::ssize(distribution.packages); ++number) {
        run.context.ui.repaint();
        const Path target = package_folder(folder, number).exactly_spelled();
        platform::make_unflushed_folders(target);
        maker.pack_next(target);
        platform::flush_folder(target);
    }
    return true;
}

void join_parts(Context& context, const Path& folder) {
    for (const ExchangedTable& table : exchanged_tables) {
        const auto parts = platform::list_files(folder, concat("C", table.digits(), "_???.DBF"));
        if (!parts.empty()) {
            join_table(context, folder / table.file_name(), parts);
        }
    }
}

// unless_damaged swallows what is listed here. An error number not listed counts as no damage and
// is passed on, which also holds for one added later.
bool is_damage(const Error& error) {
    switch (error.number()) {
        case ErrorNumber::table_damaged:
        case ErrorNumber::memo_damaged:
        case ErrorNumber::index_damaged:
        case ErrorNumber::index_not_computable:
        case ErrorNumber::unknown_name:
        case ErrorNumber::type_mismatch:
        case ErrorNumber::numeric_overflow:
        case ErrorNumber::bad_argument:
        case ErrorNumber::bad_input:
        case ErrorNumber::limit_exceeded:
            return true;
        default:
            return false;
    }
}

}  // namespace zodovez::synchronisation
