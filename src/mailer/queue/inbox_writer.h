#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/context.h"
#include "mailer/queue/mail.h"
#include "table/table.h"

// The mailer's side of the inbox. A mail's server key (no blanks, 100 characters at most) tells it
// from all others in its mailbox, and is remembered for as long as the server may still hold the
// mail. Failures are thrown.

namespace zodovez::mailer {

using ServerKeys = std::unordered_set<std::string>;

/// Returns when the mail is on the disk. It gets an id of its own.
void store_in_inbox(Context& context, std::string_view account, const ReceivedMail& mail,
                    std::string_view server_key = {});

/// Stores the mails of one fetch, which reach the disk together. The inbox stays open from the
/// first to the flush, so that nobody removes or packs it meanwhile; the turns on it are taken for
/// each mail alone.
class InboxWriter {
public:
    explicit InboxWriter(Context& context) : context_(context) {}

    /// The mail gets an id of its own. Nothing is sure to be on the disk before `flush`.
    void store(std::string_view account, const ReceivedMail& mail, std::string_view server_key);
    /// Returns when every mail stored so far is on the disk, and closes the inbox.
    void flush();
    /// Flushes, and gives the server keys that the inbox and the seen list hold, as
    /// `stored_server_keys` does but without a rescue: a mail whose row went astray is missing.
    ServerKeys flush_and_read_keys(std::string_view account);

private:
    Context& context_;
    std::optional<Table> inbox_;
};

/// The mails that were stored but are not known to be deleted on the server.
ServerKeys stored_server_keys(Context& context, std::string_view account);

/// Notes that these mails are gone from the server.
void forget_server_keys(Context& context, std::string_view account, const ServerKeys& keys);

}  // namespace zodovez::mailer
