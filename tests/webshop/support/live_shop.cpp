/*
 * Sets up two installations that exchange real mail: the shop's office and a world outside it with
 * a mailer of its own. send() and fetch() first point the world's single account at the address in
 * question, then queue the work and run the mailer to its end. ORDERPOST.EXE is installed here but
 * not started, so a test has to start it before wait_for_archive() can succeed.
 */
#include "webshop/support/live_shop.h"

#include <stdexcept>

#include "base/text.h"
#include "common/files.h"
#include "mailer/accounts/account_file.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "sample/company/setup.h"
#include "sample/office.h"
#include "support/programs.h"
#include "webshop/shop.h"
#include "webshop/tables.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view worlds_account = "WELT";

void wait_until(const Site& site, const std::function<bool()>& holds) {
    // Counts only the pauses, so slow checks can stretch the limit beyond 60 seconds.
    for (auto waited = 0ms; !holds(); waited += 20ms) {
        if (waited > 60s) {
            throw std::runtime_error("orderpost does not get on: " + site.logged());
        }
        platform::SystemClock().sleep(20ms);
    }
}

}  // namespace

LiveShop::LiveShop(Provider provider) : provider_(std::move(provider)) {
    office.context.log.style = webshop::orderpost_log;
    sample::make_office(office.context.folder);
    sample::make_shop(office.context.folder);
    install_programs(office.context, {"ORDERPOST.EXE", "MAILER.EXE"});
    install_programs(world_.context, {"MAILER.EXE"});
    give_account(office, webshop::mailerkontoname, address);
}

void LiveShop::send(const sample::ShopMail& mail) {
    // Must come before the mailer runs, since the account decides which address it works for.
    give_account(world_, worlds_account, mail.from);
    mailer::IdJournal ids(world_.context);
    mailer::mailgo(
        world_.context, ids,
        {std::string(worlds_account), std::string(address), "", mail.subject, mail.text});
    run_worlds_mailer();
}

std::vector<mailer::ReceivedMail> LiveShop::fetch(std::string_view mailbox) {
    give_account(world_, worlds_account, mailbox);
    mailer::queue_fetch(world_.context, worlds_account);
    run_worlds_mailer();
    std::vector<mailer::ReceivedMail> mails;
    mailer::Inbox inbox(world_.context, worlds_account);
    while (auto mail = inbox.lese_mail()) {
        mails.push_back(std::move(*mail));
        inbox.confirm();
    }
    return mails;
}

void LiveShop::wait_for_archive(std::size_t mails) {
    wait_until(office, [&] {
        // Opens the table anew in each round and lets go of it at once, so that orderpost can go
        // on writing.
        return Table::open(office / webshop::archive_table, Access::read_only).record_count() >=
               mails;
    });
    // A pause is granted between cycles only.
    platform::write_file(office / "STOP.INF", "");
    wait_until(office, [&] { return readdat(office / "OK.INF") == "OK"; });
}

void LiveShop::give_account(Site& site, std::string_view name, std::string_view mailbox) {
    // Both installations use the folder below world_, or mail from one would not reach the other.
    const mailer::Account servers =
        provider_ ? provider_(mailbox) : sample::folder_account(world_.root / "Post");
    // Replaces the whole file, so an installation knows one account at a time.
    platform::write_file(site.context.windows.folder / mailer::account_file_name,
                         sample::account_section(servers, name, mailbox));
}

void LiveShop::run_worlds_mailer() {
    platform::Command command = command_for(world_.context, "MAILER.EXE");
    command.environment.insert(environment.begin(), environment.end());
    // Throwing keeps a failed fetch from looking like an empty mailbox.
    if (run(command).exit_code != 0) {
        throw std::runtime_error("the mailer failed: " + readdat(world_ / "MAILER.LOG"));
    }
}

}  // namespace zodovez::test
