#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "base/path.h"
#include "platform/file.h"

namespace zodovez::mailer {

/// A turn at one of the things that the programs of a folder share, also across workstations. It
/// is a locked byte of MAILLOCK.DAT, so it ends with its holder, however that ends.
class MailLock {
public:
    /// Whoever needs several takes them in this order.
    enum class On {
        mailer,  ///< being the folder's one mailer
        reply_buffer,
        inbox,   ///< MAILIN.DBF and MAILSEEN.DAT
        outbox,  ///< the queue, its journal, the archive and READY.DAT
    };

    /// Waits for the turn; throws `locked` when it does not come within a minute.
    static MailLock take(const Path& folder, On what);
    static std::optional<MailLock> try_take(const Path& folder, On what,
                                            std::chrono::milliseconds patience);
    /// The turn to work on the received mail of one account. It is never waited for, so it may be
    /// asked for while others are held.
    static std::optional<MailLock> try_take_mail_of(const Path& folder, std::string_view account);

    MailLock(MailLock&& other) noexcept;
    MailLock& operator=(MailLock&& other) noexcept;
    ~MailLock();

private:
    MailLock(platform::File file, platform::ByteRange range);
    static std::optional<MailLock> try_lock(const Path& folder, platform::ByteRange range,
                                            std::chrono::milliseconds patience);

    std::optional<platform::File> file_;
    platform::ByteRange range_;
};

}  // namespace zodovez::mailer
