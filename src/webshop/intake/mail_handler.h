#pragma once

#include <optional>

#include "mailer/queue/mail.h"
#include "table/table.h"
#include "webshop/extraction/extraction.h"
#include "webshop/intake/intake_note.h"
#include "webshop/intake/mail_text.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

enum class MailKind { test, order, bounce, other };

/// What a mail is, by its subject, sender and text.
MailKind classify(Context& context, const ShopSettings& settings, const PreparedMail& mail);

/// Deals with the mails of one pass, and keeps the tables open that they need.
class MailHandler {
public:
    MailHandler(Shop& shop, Table& archive) : shop_(shop), archive_(archive) {}

    /// Acts on the mail and archives it, all on the disk. Throws when the mail has to wait;
    /// handling it again then does what is left to do.
    void handle(mailer::ReceivedMail received);

private:
    struct OrderDesk {
        ExtractionRules rules;
        Table orders;
    };

    /// These give false for a mail that has to be forwarded.
    bool act_on(const PreparedMail& mail, IntakeNote& note);
    bool take_order(const PreparedMail& mail, IntakeNote& note);
    bool take_bounce(const PreparedMail& mail, IntakeNote& note);
    OrderDesk& order_desk();

    Shop& shop_;
    Table& archive_;
    std::optional<OrderDesk> desk_;
};

}  // namespace zodovez::webshop
