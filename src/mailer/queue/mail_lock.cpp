#include "mailer/queue/mail_lock.h"

#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

constexpr std::uint64_t first_account_byte = 0x10000;

/// Two accounts that come to the same byte merely take turns.
std::uint64_t byte_of(std::string_view account) {
    std::uint16_t sum = 0;
    for (const unsigned char c : upper(trim(account))) {
        sum = static_cast<std::uint16_t>(sum * 31 + c);
    }
    return first_account_byte + sum;
}

}  // namespace

MailLock MailLock::take(const Path& folder, On what) {
    auto lock = try_take(folder, what, std::chrono::minutes(1));
    if (!lock) {
        throw Error(ErrorNumber::locked,
                    "Die E-Mail-Tabellen sind von einem anderen Programm gesperrt.");
    }
    return std::move(*lock);
}

std::optional<MailLock> MailLock::try_take(const Path& folder, On what,
                                           std::chrono::milliseconds patience) {
    return try_lock(folder, {static_cast<std::uint64_t>(what)}, patience);
}

std::optional<MailLock> MailLock::try_take_mail_of(const Path& folder, std::string_view account) {
    return try_lock(folder, {byte_of(account)}, {});
}

std::optional<MailLock> MailLock::try_lock(const Path& folder, platform::ByteRange range,
                                           std::chrono::milliseconds patience) {
    auto file = platform::File::open(folder / "MAILLOCK.DAT", platform::Access::shared,
                                     platform::Creation::if_missing);
    if (!file.lock(range, platform::LockKind::exclusive, patience)) {
        return std::nullopt;
    }
    return MailLock(std::move(file), range);
}

MailLock::MailLock(platform::File file, platform::ByteRange range)
    : file_(std::move(file)), range_(range) {}

MailLock::MailLock(MailLock&& other) noexcept
    : file_(std::exchange(other.file_, std::nullopt)), range_(other.range_) {}

MailLock& MailLock::operator=(MailLock&& other) noexcept {
    std::swap(file_, other.file_);
    std::swap(range_, other.range_);
    return *this;
}

MailLock::~MailLock() {
    // Windows takes its time over the locks of a file that is merely closed.
    if (file_) {
        file_->unlock(range_);
    }
}

}  // namespace zodovez::mailer
