#include "mailer/transport/fetching.h"

#include <fmt/format.h>
#include <zlib.h>

#include "base/text.h"
#include "mailer/queue/inbox_writer.h"
#include "mailer/transport/decoding.h"
#include "mailer/transport/mailer_log.h"

namespace zodovez::mailer {
namespace {

/// Each failure may cost a time limit, so a mailbox in which all fails is given up.
constexpr int most_failures = 20;

std::string checksums_of(std::string_view text) {
    const auto* bytes = reinterpret_cast<const Bytef*>(text.data());
    return fmt::format("{:08X}{:08X}", crc32_z(0, bytes, text.size()),
                       adler32_z(1, bytes, text.size()));
}

/// The content counts too, since a server may give a freed name to a new mail. It counts decoded,
/// since a server may add to the header of a mail that has been read.
std::string server_key(std::string_view name, const ReceivedMail& mail) {
    return checksums_of(name) + checksums_of(concat(mail.absender, crlf, mail.betreff)) +
           checksums_of(mail.message) + checksums_of(mail.files);
}

class Fetch {
public:
    Fetch(Context& context, std::string_view account, Mailbox& mailbox)
        : context_(context),
          account_(account),
          mailbox_(mailbox),
          stored_before_(stored_server_keys(context, account)),
          inbox_(context) {}

    void run() {
        bool all_seen = true;
        for (const auto& item : mailbox_.list()) {
            all_seen &= fits(item) && try_for(item.name, "Abruf", [&] { store(item.name); });
        }
        put_on_disk();
        failures_ = 0;
        bool all_removed = true;
        for (const auto& [name, key] : stored_names_) {
            all_removed &= stored_keys_.contains(key) &&
                           try_for(name, "Löschen"_1252, [&] { mailbox_.remove(name); });
        }
        mailbox_.commit();

        if (all_removed) {
            if (all_seen) {
                stored_keys_.merge(stored_before_);
            }
            forget_server_keys(context_, account_, stored_keys_);
        }
    }

private:
    bool fits(const Mailbox::Item& item) {
        if (item.size > largest_mail) {
            log_failure(context_, account_, "Abruf der E-Mail " + from_utf8(item.name),
                        Error(ErrorNumber::limit_exceeded, "Die E-Mail ist zu groß."_1252));
        }
        return item.size <= largest_mail;
    }

    void store(const std::string& name) {
        const ReceivedMail mail = decode_mail(mailbox_.retrieve(name));
        const std::string key = server_key(name, mail);
        if (!stored_before_.contains(key)) {
            inbox_.store(account_, mail, key);
        }
        stored_names_.emplace_back(name, key);
    }

    /// A mail is deleted on the server only once its row is found on the disk. So one whose row
    /// another program's rescue of the inbox missed while it was open is fetched again, and so is
    /// every mail when the flush fails.
    void put_on_disk() {
        if (stored_names_.empty()) {
            return;
        }
        try {
            const ServerKeys on_disk = inbox_.flush_and_read_keys(account_);
            for (const auto& [name, key] : stored_names_) {
                if (on_disk.contains(key)) {
                    stored_keys_.insert(key);
                }
            }
        } catch (const std::exception& cause) {
            log_failure(context_, account_, "Speichern der abgerufenen E-Mails", cause);
        }
    }

    template <class Step>
    bool try_for(const std::string& name, std::string_view doing, Step&& step) {
        if (failures_ == most_failures) {
            return false;
        }
        try {
            step();
            return true;
        } catch (const std::exception& cause) {
            log_failure(context_, account_, concat(doing, " der E-Mail ", from_utf8(name)), cause);
        }
        ++failures_;
        mailbox_.list();
        return false;
    }

    Context& context_;
    std::string_view account_;
    Mailbox& mailbox_;
    ServerKeys stored_before_;
    InboxWriter inbox_;
    std::vector<std::pair<std::string, std::string>> stored_names_;  ///< with their server keys
    ServerKeys stored_keys_;
    int failures_ = 0;
};

}  // namespace

void fetch_into_inbox(Context& context, std::string_view account, Mailbox& mailbox) {
    Fetch(context, account, mailbox).run();
}

}  // namespace zodovez::mailer
