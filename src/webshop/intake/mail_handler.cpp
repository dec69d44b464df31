#include "webshop/intake/mail_handler.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "common/waits.h"
#include "webshop/email_address.h"
#include "webshop/intake/bounces.h"
#include "webshop/intake/mail_type.h"
#include "webshop/outgoing_mail.h"
#include "webshop/tables.h"
#include "webshop/trace.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr const char* archive_step = "archive";

bool mentions(std::string_view text, std::string_view part) {
    return !trim(part).empty() && contains_ignoring_case(text, trim(part));
}

Record archive_row(const Table& archive, const PreparedMail& mail, const DateTime& now) {
    Record row = archive.blank_record();
    row.set_date("DATUM", now.date);
    row.set_text("ZEIT", now.time());
    row.set_text("BETREFF", trim(mail.loadmail.betreff));
    row.set_text("NACHRICHT", trim(mail.text));
    row.set_text("ABSENDER", trim(mail.loadmail.absender));
    return row;
}

void trace_mail(Shop& shop, const PreparedMail& mail) {
    trace_lines(shop.context, {"", "   _betreff   : " + mail.betreff,
                               "   _absender  : " + mail.absender, "   ------------------"});
    for (std::size_t i = 0; i < 3; ++i) {
        const ShopSlot& slot = shop.settings.shops[i];
        trace_lines(shop.context, {fmt::format("   _shopbetre{}: {}", i, slot.shopbetre),
                                   fmt::format("   _shopemail{}: {}", i, slot.shopemail)});
    }
    protokoll_write(shop.context, "");
}

void answer_test_mail(Shop& shop, std::string_view text) {
    Context& context = shop.context;
    aktstatus(shop, viewtext(context, 2482));
    warte(context, 2);
    const std::string_view recipient = recipient_for(shop.settings, first_line(text));
    if (email_ok(text) && !recipient.empty()) {
        const DateTime now = context.clock.now();
        send_mail(shop, recipient, viewtext(context, 2483),
                  concat(viewtext(context, 2484), now.date.german(), viewtext(context, 2485),
                         now.time()));
    }
}

void warn_of_stranger(Context& context, const PreparedMail& mail) {
    warnung(context, concat(viewtext(context, 2489), mail.betreff, viewtext(context, 2490),
                            mail.absender, viewtext(context, 2491), viewtext(context, 2492)));
}

void forward(Shop& shop, const Record& archived) {
    const ShopSettings& settings = shop.settings;
    const std::string text =
        concat(archived.trimmed("BETREFF"), "\n\n", archived.text("NACHRICHT"));
    const std::string_view second =
        settings.testmodus ? std::string_view() : settings.errormailadresse2;
    for (const auto recipient : {recipient_for(settings, settings.errormailadresse1), second}) {
        if (!recipient.empty()) {
            send_mail(shop, recipient, viewtext(shop.context, 2493), text);
        }
    }
}

}  // namespace

MailKind classify(Context& context, const ShopSettings& settings, const PreparedMail& mail) {
    if (mentions(mail.betreff, settings.testzugang)) {
        return MailKind::test;
    }
    const auto sent_it = [&](const ShopSlot& slot) {
        return mentions(mail.betreff, slot.shopbetre) && mentions(mail.absender, slot.shopemail);
    };
    if (std::ranges::any_of(settings.shops, sent_it) ||
        mentions(mail.betreff, viewtext(context, 2486))) {
        return MailKind::order;
    }
    return mailtyp(context, mail.betreff, mail.text) == MailType::ordinary ? MailKind::other
                                                                           : MailKind::bounce;
}

void MailHandler::handle(mailer::ReceivedMail received) {
    Context& context = shop_.context;
    aktstatus(shop_, viewtext(context, 2520));
    IntakeNote note(context, received.id);
    const PreparedMail mail = prepare_mail(shop_, std::move(received));
    Record row = archive_row(archive_, mail, context.clock.now());
    trace_mail(shop_, mail);

    const bool handled = act_on(mail, note);
    protokoll_write(context, "   - Nachricht von der Schnittstelle senden!");
    if (!handled && !note.has_begun(archive_step)) {
        forward(shop_, row);
    }
    // The archive comes last, so that it never calls a mail handled that is not.
    row.set_text("STATUS", handled ? "OK" : "");
    note.append_once(archive_step, archive_, row, {"ABSENDER", "BETREFF", "NACHRICHT"});
}

bool MailHandler::act_on(const PreparedMail& mail, IntakeNote& note) {
    Context& context = shop_.context;
    const bool first_try = !note.has_begun(archive_step);
    switch (classify(context, shop_.settings, mail)) {
        case MailKind::test:
            protokoll_write(context, "   - CASE TESTZUGANG");
            if (first_try) {
                answer_test_mail(shop_, mail.text);
            }
            return true;
        case MailKind::order:
            protokoll_write(context, "   - BESTELLUNG");
            return take_order(mail, note);
        case MailKind::bounce:
            protokoll_write(context, "   - UNZUSTELLBAR");
            return shop_.joxinternprg && take_bounce(mail, note);
        case MailKind::other:
            if (first_try && shop_.settings.testmodus) {
                warn_of_stranger(context, mail);
            }
            break;
    }
    return false;
}

bool MailHandler::take_order(const PreparedMail& mail, IntakeNote& note) {
    OrderDesk& desk = order_desk();
    aktstatus(shop_, viewtext(shop_.context, 2487));
    shop_.neworder = true;
    const auto order =
        kern_bestellung(shop_, desk.rules, desk.orders.structure(), mail.text, mail.absender);
    if (!order) {
        return false;
    }
    note.append_once("order", desk.orders, *order, {"SERVERMAIL", "MAILINHALT"});
    return true;
}

bool MailHandler::take_bounce(const PreparedMail& mail, IntakeNote& note) {
    Context& context = shop_.context;
    aktstatus(shop_, viewtext(context, 2488));
    if (const std::string address = bounced_address(mail.text); !address.empty()) {
        desk_.reset();  // the order table is needed exclusively
        retire_address(context, note, address, mailtyp(context, mail.betreff, mail.text));
    }
    return true;
}

MailHandler::OrderDesk& MailHandler::order_desk() {
    const Path& folder = shop_.context.folder;
    try {
        if (!desk_) {
            desk_ = {load_extraction_rules(folder), Table::open(folder / orderdbf, Access::shared)};
        }
    } catch (const Error& error) {
        // A refused access alone would stay out of the log, and nobody would know why orders wait.
        throw Error(ErrorNumber::left_out,
                    concat("Eine Bestellung bleibt im Posteingang: ", error.what()));
    }
    return *desk_;
}

}  // namespace zodovez::webshop
