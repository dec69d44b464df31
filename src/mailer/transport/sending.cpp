/*
 * Sends one queued mail through an open sender. The addresses are sifted, the message is encoded
 * once, and it is offered to all recipients together; if that is refused, each gets a try of its
 * own. Trouble with the mail or a recipient is logged here, while other failures of the sender
 * pass through to the caller, which counts them against the account.
 */
#include "mailer/transport/sending.h"

#include "base/text.h"
#include "mailer/queue/inbox_table.h"
#include "mailer/transport/addresses.h"
#include "mailer/transport/encoding.h"
#include "mailer/transport/mailer_log.h"

namespace zodovez::mailer {
namespace {

using Addresses = std::vector<std::string>;

class Dispatch {
public:
    Dispatch(Context& context, const Account& account, Sender& sender)
        : context_(context), account_(account), sender_(sender) {}

    bool send(const OutgoingMail& mail) {
        // Checked outside compose(), so that the exception reaches the caller: a bad sender
        // address spoils every mail of the account.
        if (!is_safe_address(account_.emailadresse)) {
            throw Error(ErrorNumber::bad_input, "Die E-Mail-Adresse des Kontos ist ungültig."_1252);
        }
        const Addresses to = usable(recipients_in(mail.to));
        const Addresses cc = usable(recipients_in(mail.cc));
        if (!compose(mail, to, cc)) {
            return false;
        }
        Addresses all = to;
        all.insert(all.end(), cc.begin(), cc.end());
        // A single recipient skips the joint attempt, which would only be the same call twice.
        // Example: for a and b with a copy to c, where b is refused, the joint attempt fails, then
        // a is served, b is logged, c is served, and the result is true.
        if (all.size() > 1 && send_to_all(all)) {
            return true;
        }
        if (!send_to_each(to)) {
            return false;
        }
        // The result is ignored, since the mail counts as sent once a main recipient has it.
        // Refused copies are just logged.
        send_to_each(cc);
        return true;
    }

private:
    Addresses usable(Addresses addresses) {
        std::erase_if(addresses, [&](const std::string& address) {
            if (!is_safe_address(address)) {
                log(address, Refusal("Die Adresse ist ungültig."_1252));
            }
            return !is_safe_address(address);
        });
        return addresses;
    }

    bool compose(const OutgoingMail& mail, const Addresses& to, const Addresses& cc) {
        try {
            if (to.empty()) {
                throw Refusal("Die E-Mail hat keinen gültigen Empfänger."_1252);
            }
            message_ = encode_mail({account_.anzeigename, account_.emailadresse, to, cc,
                                    mail.subject, mail.text, unpack_attachments(mail.attachments),
                                    context_.clock.since_epoch(), random_id()});
            // From here on message_ is ready; its header names all usable recipients, even when it
            // goes out to one at a time.
            return true;
        } catch (const std::exception& cause) {
            log(mail.to, cause);
            // A mail that cannot be built gives false rather than an exception, so it does not add
            // to the account's failures in a row.
            return false;
        }
    }

    bool send_to_all(const Addresses& recipients) {
        try {
            sender_.send(account_.emailadresse, recipients, message_);
            return true;
        } catch (const Refusal&) {
            // Not logged, because the joint refusal does not tell whose address is at fault; the
            // single attempts find that out.
            return false;
        }
    }

    /// True when one of them was served.
    bool send_to_each(const Addresses& recipients) {
        bool served = false;
        for (const auto& recipient : recipients) {
            try {
                // A span of one over the loop's own string, valid for the length of this call.
                sender_.send(account_.emailadresse, {&recipient, 1}, message_);
                served = true;
            } catch (const Refusal& refusal) {
                log(recipient, refusal);
            }
        }
        return served;
    }

    void log(std::string_view recipient, const std::exception& cause) {
        log_failure(context_, account_.konto, concat("Senden an ", recipient), cause);
    }

    Context& context_;
    const Account& account_;
    Sender& sender_;
    std::string message_;
};

}  // namespace

bool send_mail(Context& context, const Account& account, Sender& sender, const OutgoingMail& mail) {
    return Dispatch(context, account, sender).send(mail);
}

}  // namespace zodovez::mailer
