/*
 * Declares a sender and a mailbox that exchange mail through folders on disk, behind the same
 * interfaces as the server transports. What the sender puts into an address's "new" folder is what
 * the mailbox for that address lists.
 */
#pragma once

#include "mailer/transport/transport.h"

// Mail without a server: below one folder, each address in lower case has a Maildir.

namespace zodovez::mailer {

class FolderSender final : public Sender {
public:
    FolderSender(Path folder, const platform::Clock& clock)
        : folder_(std::move(folder)), clock_(clock) {}

    void send(std::string_view from, std::span<const std::string> recipients,
              std::string_view message) override;

private:
    void deliver(const Path& maildir, std::string_view message);

    Path folder_;
    // Held by reference, so the clock must outlive the sender.
    const platform::Clock& clock_;
    // Counts on over all recipients and mails of this sender, which keeps names apart and in order
    // within one millisecond.
    int delivered_ = 0;
};

class FolderMailbox final : public Mailbox {
public:
    FolderMailbox(const Path& folder, std::string_view address);

    std::vector<Item> list() override;
    std::string retrieve(const std::string& name) override;
    void remove(const std::string& name) override;
    void commit() override;

private:
    Path path_of(const std::string& name) const;

    Path new_mail_;
};

}  // namespace zodovez::mailer
