#include <fmt/format.h>

#include <random>
#include <stdexcept>

#include "bench/measure.h"
#include "mailer/queue/attachments.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "support/mail/accounts.h"
#include "support/mail/linux/mail_servers.h"
#include "support/programs.h"
#include "support/site.h"

namespace zodovez::bench {
namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        throw std::runtime_error(what);
    }
}

mailer::OutgoingMail mail_of_50_kilobytes() {
    std::minstd_rand random;
    mailer::Attachment file{"COMPRESS.PCK", std::string(50'000, '\0')};
    for (char& byte : file.bytes) {
        byte = static_cast<char>(random());
    }
    return {
        "A", "a@x.de", "", "SYNCDATA #001 - #001", "Text", mailer::pack_attachments({&file, 1})};
}

void queue_send_fetch_and_take(Context& context, const test::MailServers& servers, int count) {
    const auto mail = mail_of_50_kilobytes();
    mailer::IdJournal ids(context);
    for (int i = 0; i < count; ++i) {
        require(mailer::mailgo(context, ids, mail), "a mail was not queued");
    }
    mailer::queue_fetch(context, "A");
    test::run(servers.trusting(test::command_for(context, "MAILER.EXE")), std::chrono::minutes(20));

    int taken = 0;
    for (mailer::Inbox inbox(context, "A"); const auto received = inbox.lese_mail();
         inbox.confirm()) {
        taken += received->files == mail.attachments ? 1 : 0;
    }
    require(taken == count, "not every mail arrived");
    mailer::postausgang(context);
}

Cost cost_of_mails(int count) {
    const test::MailServers servers;
    test::Site site;
    test::install_programs(site.context, {"MAILER.EXE"});
    test::add_account(site.context, servers.account("A", "a@x.de"));
    const Cost cost = cost_apart([&] { queue_send_fetch_and_take(site.context, servers, count); });
    require(servers.connections("smtp") == 1 && servers.connections("pop3s") == 1,
            "a direction took more than one connection");
    return cost;
}

double seconds_for_ids_beside(int recorded) {
    std::string journal;
    for (int i = 0; i < recorded; ++i) {
        journal += fmt::format("14032024103000{:07};", i * 7);
    }
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        test::Site site;
        platform::write_file(site / "ENR.DAT", journal);
        best = std::min(best, seconds([&] {
                            mailer::IdJournal ids(site.context);
                            for (int i = 0; i < 100'000; ++i) {
                                ids.einmal_nummer();
                            }
                        }));
    }
    return best;
}

}  // namespace
}  // namespace zodovez::bench

int main() {
    using namespace zodovez::bench;
    const Cost few = cost_of_mails(200);
    const Cost many = cost_of_mails(2000);
    report_ratio("2,000 mails against 200", many.seconds, few.seconds, 15);
    report_memory("2,000 mails", many.megabytes, 100);
    report_ratio("100,000 ids beside a million against none", seconds_for_ids_beside(1'000'000),
                 seconds_for_ids_beside(0), 2);
}
