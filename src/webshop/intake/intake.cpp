#include "webshop/intake/intake.h"

#include "common/messages.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/reply_buffer.h"
#include "webshop/intake/intake_note.h"
#include "webshop/intake/mail_handler.h"
#include "webshop/trace.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t most_mails_of_a_pass = 999;

/// True when the mail has left the inbox.
bool take(Shop& shop, MailHandler& handler, mailer::Inbox& inbox, mailer::ReceivedMail mail) {
    return attempt(shop.context, [&] {
        const std::string id = mail.id;
        handler.handle(std::move(mail));
        inbox.confirm();
        drop_intake_note(shop.context);
        shop.answered_by_script.erase(id);
    });
}

/// True when the mail was found and has left the inbox now.
bool finish_interrupted(Shop& shop, MailHandler& handler, const std::string& id) {
    mailer::Inbox inbox(shop.context, mailerkontoname);
    while (auto mail = inbox.lese_mail()) {
        if (mail->id == id) {
            return take(shop, handler, inbox, std::move(*mail));
        }
    }
    return false;
}

std::size_t take_mails(Shop& shop, Table& archive) {
    Context& context = shop.context;
    std::size_t taken = 0;
    MailHandler handler(shop, archive);
    if (const auto id = interrupted_mail(context)) {
        taken += finish_interrupted(shop, handler, *id) ? 1 : 0;
        if (interrupted_mail(context)) {
            return taken;
        }
    }
    mailer::Inbox inbox(context, mailerkontoname);
    while (taken < most_mails_of_a_pass) {
        aktstatus(shop, viewtext(context, 2481));
        auto mail = inbox.lese_mail();
        if (!mail) {
            break;
        }
        if (take(shop, handler, inbox, std::move(*mail))) {
            ++taken;
        } else if (interrupted_mail(context) || lasterror(context) == ErrorNumber::disk_full) {
            break;
        }
    }
    return taken;
}

}  // namespace

Pass read_mail(Shop& shop, Table& archive) {
    Context& context = shop.context;
    protokoll_write(context, "FUNCTION: READ_MAIL");
    Pass pass;
    if (mailer::istmaileran(context)) {
        return pass;
    }
    if (!lade_setup2(shop)) {
        pass.settings_refused = true;
        warnung(context, viewtext(context, 2497));
    } else if (!shop.settings.loaded) {
        log_error(context, ErrorNumber::left_out,
                  "Die Shop-Einstellungen sind nicht geladen. Die Nachrichten bleiben im "
                  "Posteingang.");
    } else if (mailer::create_mopuffer(context)) {
        shop.reading_mail = true;
        attempt(context, [&] { pass.taken = take_mails(shop, archive); });
        shop.reading_mail = false;
    }
    mailer::queue_buffered_replies(context, shop.ids);
    return pass;
}

}  // namespace zodovez::webshop
