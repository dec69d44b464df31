#include "mailer/transport/mailer_run.h"

#include <map>

#include "base/text.h"
#include "mailer/accounts/account_file.h"
#include "mailer/accounts/account_text.h"
#include "mailer/queue/mail_lock.h"
#include "mailer/queue/mailer_program.h"
#include "mailer/queue/queue_worker.h"
#include "mailer/transport/fetching.h"
#include "mailer/transport/mailer_log.h"
#include "mailer/transport/sending.h"
#include "platform/service.h"

namespace zodovez::mailer {
namespace {

/// After that many failures in a row the fault lies with the account and not with a mail. Its
/// other mails then wait for the next run, rather than for a time limit each.
constexpr int most_failures_in_a_row = 3;
constexpr std::chrono::minutes patience_for_other_workstation{10};

/// A row that names no account uses the default one.
Account account_named(const Places& places, std::string_view name) {
    const std::string ini = read_account_file(places);
    const auto names = account_names(ini);
    const auto account = parse_account(ini, name.empty() && !names.empty() ? names.front() : name);
    if (!account) {
        throw Error(ErrorNumber::mail_failed,
                    "Das Konto fehlt in JOXMAIL.INI oder ist unvollständig."_1252);
    }
    return *account;
}

class Mailer final : public Courier {
public:
    explicit Mailer(Context& context) : context_(context) {}

    /// False when another mailer works in the folder.
    bool sign_on() {
        announcement_ = platform::announce_service(mailer_service, context_.folder);
        // Our caller cannot see a mailer on another workstation, and waits for us in its place.
        turn_ = MailLock::try_take(
            context_.folder, MailLock::On::mailer,
            announcement_ ? patience_for_other_workstation : std::chrono::minutes(0));
        return turn_.has_value();
    }

    void sign_off() override {
        turn_.reset();
        announcement_.reset();
    }

    bool send(const OutgoingMail& mail) override {
        Route& route = routes_[upper(mail.account)];
        if (route.failures == most_failures_in_a_row) {
            return false;
        }
        try {
            if (!route.sender) {
                route.account = account_named(context_, mail.account);
                route.sender = open_sender(context_, route.account);
            }
            const bool sent = send_mail(context_, route.account, *route.sender, mail);
            route.failures = 0;
            return sent;
        } catch (const std::exception& cause) {
            log_failure(context_, mail.account, "Senden an " + mail.to, cause);
            ++route.failures;
            return false;
        }
    }

    void fetch(std::string_view name) override {
        try {
            const Account account = account_named(context_, name);
            if (!account.empfangen) {
                throw Refusal("Das Empfangen ist in den Eigenschaften des Kontos abgeschaltet.");
            }
            fetch_into_inbox(context_, account.konto, *open_mailbox(context_, account));
        } catch (const std::exception& cause) {
            log_failure(context_, name, "Abruf", cause);
        }
    }

private:
    struct Route {
        Account account;
        std::unique_ptr<Sender> sender;
        int failures = 0;
    };

    Context& context_;
    std::unique_ptr<platform::Announcement> announcement_;
    std::optional<MailLock> turn_;
    std::map<std::string, Route> routes_;
};

}  // namespace

bool run_mailer(Context& context) {
    rotate_log(context.folder);
    return attempt(context, [&] {
        if (Mailer mailer(context); mailer.sign_on()) {
            work_off_queue(context, mailer);
        }
    });
}

}  // namespace zodovez::mailer
