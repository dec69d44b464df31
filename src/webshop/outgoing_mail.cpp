#include "webshop/outgoing_mail.h"

#include "base/text.h"
#include "common/waits.h"
#include "mailer/queue/queue.h"
#include "mailer/queue/reply_buffer.h"

namespace zodovez::webshop {
namespace {

constexpr int queue_attempts = 3;

bool send(Shop& shop, std::string_view account, std::string_view to, std::string_view subject,
          std::string_view text) {
    const mailer::OutgoingMail mail{.account = std::string(account),
                                    .to = std::string(trim(to)),
                                    .subject = std::string(trim(subject)),
                                    .text = std::string(trim(text))};
    if (shop.reading_mail) {
        mailer::buffer_reply(shop.context, mail);
        return true;
    }
    for (int tried = 1; !mailer::mailgo(shop.context, shop.ids, mail); ++tried) {
        if (tried == queue_attempts) {
            log_error(shop.context, ErrorNumber::mail_failed,
                      concat("Die Nachricht '", mail.subject, "' an '", mail.to,
                             "' konnte nicht in den Postausgang gestellt werden."));
            return false;
        }
        wait_for_others(shop.context, std::chrono::seconds(1));
    }
    return true;
}

}  // namespace

bool send_mail(Shop& shop, std::string_view to, std::string_view subject, std::string_view text) {
    return send(shop, mailerkontoname, to, subject, text);
}

bool send_bestaetigung(Shop& shop, std::string_view to, std::string_view subject,
                       std::string_view text) {
    const std::string_view account = trim(shop.settings.bestkontoname);
    return send(shop, account.empty() || shop.reading_mail ? mailerkontoname : account, to, subject,
                text);
}

std::string_view recipient_for(const ShopSettings& settings, std::string_view address) {
    return settings.testmodus ? settings.testemail : address;
}

}  // namespace zodovez::webshop
