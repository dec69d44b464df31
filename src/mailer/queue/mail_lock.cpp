#include "mailer/queue/mail_lock.h"

#include <utility>

#include "base/error.h"

namespace zodovez::mailer {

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
    auto file = platform::File::open(folder / "MAILLOCK.DAT", platform::Access::shared,
                                     platform::Creation::if_missing);
    const platform::ByteRange range{static_cast<std::uint64_t>(what)};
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
