/*
 * Issues ids made of the date, the time and a number, and shares them with other programs through
 * ENR.DAT, where a semicolon separates the entries. einmal_nummer() and record() both lock the
 * file, read what others have appended into known_, and then append their own. bytes_read_ is both
 * the end of what was read and the place of the next write.
 */
#include "mailer/queue/id_journal.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

#include "base/text.h"

namespace zodovez::mailer {
namespace {

using namespace std::chrono_literals;
using platform::Access;
using platform::File;

constexpr std::string_view id_journal_name = "ENR.DAT";
constexpr std::uint32_t counter_range = 10'000'000;
constexpr std::size_t usual_entry_length = 22;
constexpr std::size_t block_size = 256 * 1024;
/// Far behind the end of the file, so that the lock hinders no reader.
constexpr platform::ByteRange writer_lock{0x7FFF'FFFE};

std::string date_and_time_digits(const DateTime& now) {
    return replace_all(now.date.german(), ".", "") + replace_all(now.time(), ":", "");
}

}  // namespace

// The random start makes it unlikely that two programs count through the same numbers.
IdJournal::IdJournal(Context& context)
    : context_(context), counter_(std::random_device{}() % counter_range) {}

IdJournal::~IdJournal() = default;

std::string IdJournal::einmal_nummer() {
    std::string id;
    attempt(context_, [&] {
        const auto lock = lock_and_catch_up();
        id = choose_id();
        append(id + ';');
    });
    // The id is still empty when locking or reading failed, and is then chosen from what known_
    // holds. An id whose writing failed is returned as it is.
    return id.empty() ? choose_id() : id;
}

void IdJournal::record(std::span<const std::string> ids) {
    if (ids.empty()) {
        return;
    }
    attempt(context_, [&] {
        const auto lock = lock_and_catch_up();
        std::string entries;
        for (const auto& id : ids) {
            // insert() tests and remembers in one step, so an id given twice in `ids` is written
            // once.
            if (!id.empty() && known_.insert(id)) {
                entries.append(id).append(";");
            }
        }
        append(entries);
    });
}

platform::ByteLock IdJournal::lock_and_catch_up() {
    if (!file_) {
        const Path path = context_.folder / id_journal_name;
        file_ = File::try_open(path, Access::shared, platform::Creation::if_missing);
        if (!file_) {
            // The ids of a write-protected file are taken all the same.
            catch_up(File::open(path, Access::read_only));
            throw Error(ErrorNumber::read_only, "In ENR.DAT kann nicht geschrieben werden.");
        }
    }
    auto lock = platform::ByteLock::take(*file_, writer_lock, platform::LockKind::exclusive, 30s);
    if (!lock) {
        throw Error(ErrorNumber::locked, "ENR.DAT ist von einem anderen Programm gesperrt.");
    }
    // Must follow the lock. Otherwise another program could append after this reading, and
    // append() would write over its entries.
    catch_up(*file_);
    return std::move(*lock);
}

void IdJournal::catch_up(const File& file) {
    const std::uint64_t size = file.size();
    if (size == bytes_read_) {
        return;
    }
    // A file that has shrunk is read again from its start; known_ keeps the earlier ids.
    if (size < bytes_read_) {
        bytes_read_ = 0;
    }
    known_.expect((size - bytes_read_) / usual_entry_length);
    std::string block(std::min<std::uint64_t>(block_size, size - bytes_read_), '\0');
    ends_within_id_ = false;
    while (bytes_read_ < size) {
        std::string_view text(block.data(), file.read(bytes_read_, block));
        if (text.empty()) {
            break;
        }
        // An id that the block's end cuts is read again with the next block.
        if (const auto last = text.rfind(';'); last != std::string_view::npos) {
            text = text.substr(0, last + 1);
        }
        for (const auto id : split(text, ";")) {
            known_.insert(id);
        }
        bytes_read_ += text.size();
        // With "A;B;C" the first round takes "A;B;" and the second takes "C", which has no
        // semicolon. append() then writes ";D;", so that C and D do not run together.
        ends_within_id_ = !text.ends_with(';');
    }
}

void IdJournal::append(std::string_view entries) {
    const std::string bytes = concat(ends_within_id_ ? ";" : "", entries);
    file_->write(bytes_read_, bytes);
    bytes_read_ += bytes.size();
    ends_within_id_ = false;
}

std::string IdJournal::choose_id() {
    const DateTime now = context_.clock.now();
    const auto moment = context_.clock.since_epoch();
    // The absolute difference also catches a clock that was set back slightly.
    const bool in_bulk = last_issued_ && std::chrono::abs(moment - *last_issued_) <= 1s;
    last_issued_ = moment;

    const std::string front = date_and_time_digits(now);
    if (!in_bulk) {
        // Rounds to hundredths: 994 ms gives 099 and 995 ms gives 100, hence three digits.
        std::string id = fmt::format("{}{:03}", front, (now.milliseconds + 5) / 10);
        if (known_.insert(id)) {
            return id;
        }
    }
    // Two sites that issue ids in bulk would meet in the same hundredths of a second.
    for (;;) {
        counter_ = (counter_ + 1) % counter_range;
        std::string id = fmt::format("{}{:07}", front, counter_);
        if (known_.insert(id)) {
            return id;
        }
    }
}

}  // namespace zodovez::mailer
