#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mailer/accounts/account.h"
#include "sample/office.h"
#include "support/site.h"

// A head office and its stations, which run the real programs and the real mailer as processes.

namespace zodovez::test {

/// An installation that has the programs, the invoicing tables and a mail account, and no more.
struct Branch : Site {
    std::string address;
};

class Company {
public:
    /// Gives the account for an address, apart from its name.
    using Accounts = std::function<mailer::Account(const std::string& address)>;

    /// Without `accounts` the mail goes through a folder.
    explicit Company(const sample::OfficeSize& size = {}, Accounts accounts = {});

    Branch& head_office() { return branches_.front(); }
    /// Enters a station at the head office, with new and changed records of all tables going both
    /// ways. It has the address NAME@example.org.
    void list_station(std::string_view name);
    /// Lists a station and installs it with the same records as the head office.
    Branch& open_station(std::string_view name);
    /// Changes a station's row as the setup program does.
    void change_settings(const Branch& station, const std::function<void(Record&)>& change);

    /// Runs the branch's program to its end. Throws when that fails, logs an error or hangs, as it
    /// does on a message box.
    void run(const Branch& branch) const;
    /// Runs the head office and then each station.
    void run_round() const;

    /// How many mails wait for the branch in the folder.
    std::size_t waiting_mails(const Branch& branch) const;
    /// The folders that hold all the company's files and mail.
    std::vector<Path> folders() const;

    std::chrono::seconds patience{40};
    /// Further variables for the programs.
    std::map<std::string, std::string> environment;

private:
    Branch& install(std::string_view name, std::string_view account, std::string_view program);

    sample::OfficeSize size_;
    Accounts accounts_;
    TemporaryFolder post_;
    std::deque<Branch> branches_;
};

/// One of the branch's thirteen tables, open as the invoicing application has it.
Table open_table(const Site& site, std::string_view name);

/// All that the exchange keeps equal: each record by table and id, each line-item file by its path.
std::map<std::string, std::string> business_data(const Site& site);

}  // namespace zodovez::test
