#pragma once

#include <chrono>
#include <optional>

#include "base/path.h"
#include "platform/file.h"

namespace zodovez::mailer {

/// A turn at one of the things that the programs of a folder share, also across workstations. It
/// is a locked byte of MAILLOCK.DAT, so it ends with its holder, however that ends.
class MailLock {
public:
    /// Whoever needs several takes them in this order.
    enum class On {
        mailer,        ///< being the folder's one mailer
        mail_in_hand,  ///< working on a mail of the inbox
        reply_buffer,
        inbox,   ///< MAILIN.DBF and MAILSEEN.DAT
        outbox,  ///< the queue, its journal, the archive and READY.DAT
    };

    /// Waits for the turn; throws `locked` when it does not come within a minute.
    static MailLock take(const Path& folder, On what);
    static std::optional<MailLock> try_take(const Path& folder, On what,
                                            std::chrono::milliseconds patience);

    MailLock(MailLock&& other) noexcept;
    MailLock& operator=(MailLock&& other) noexcept;
    ~MailLock();

private:
    MailLock(platform::File file, platform::ByteRange range);

    std::optional<platform::File> file_;
    platform::ByteRange range_;
};

}  // namespace zodovez::mailer
