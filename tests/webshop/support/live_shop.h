#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "mailer/accounts/account.h"
#include "mailer/queue/mail.h"
#include "platform/process.h"
#include "sample/shop.h"
#include "support/site.h"

namespace zodovez::test {

/// The sample shop with the real ORDERPOST.EXE and MAILER.EXE. The rest of the world sends and
/// fetches its mail with a real mailer of its own.
class LiveShop {
public:
    static constexpr std::string_view address = "bestellungen@werkzeug-winter.example";

    /// Gives the servers and the login for an address.
    using Provider = std::function<mailer::Account(std::string_view address)>;
    /// Without a provider, all mail lies in a folder.
    explicit LiveShop(Provider provider = {});

    void send(const sample::ShopMail& mail);
    std::vector<mailer::ReceivedMail> fetch(std::string_view mailbox);

    /// Waits until orderpost has archived that many mails and has ended the cycle in which it did.
    void wait_for_archive(std::size_t mails);

    /// The folders that hold all files and mail of the shop and of the rest of the world.
    std::vector<Path> folders() const { return {office.root.path(), world_.root.path()}; }

    Site office;
    /// Further variables for the mailer of the rest of the world.
    std::map<std::string, std::string> environment;

private:
    void give_account(Site& site, std::string_view name, std::string_view mailbox);
    void run_worlds_mailer();

    Provider provider_;
    Site world_;
};

/// Ends the program with its scope, so that a failed test leaves none behind.
class RunningProgram {
public:
    explicit RunningProgram(platform::Process process) : process_(std::move(process)) {}
    ~RunningProgram() { process_.kill(); }

private:
    platform::Process process_;
};

}  // namespace zodovez::test
