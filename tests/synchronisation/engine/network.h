#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/mail/post_office.h"
#include "synchronisation/run.h"
#include "table/table.h"

namespace zodovez::synchronisation {

/// The head office 'H' and the stations, 'A' and 'B' unless named, paired and in step. They
/// exchange customers and orders both ways, and each station holds three customer numbers from
/// 500000 on.
class Network {
public:
    explicit Network(std::string_view stations = "AB");

    test::Site& site(char name) { return sites_.at(name); }
    static std::string address(char name);
    std::vector<mailer::ReceivedMail>& mailbox(char name) { return post.mailbox(address(name)); }
    Table table(char name, std::string_view file = "DATA001.DBF", Access access = Access::shared);

    /// Starts and runs the program of each site named, in turn.
    void run(std::string_view names);
    /// Runs all sites in turn, often enough for every change and return to reach every site.
    void settle();
    const std::string& stations() const { return stations_; }
    /// The id by which the head office knows the station.
    std::string station_id(char station);
    void configure(char station, const std::function<void(Record&)>& change);

    /// Gives the customer that note, and makes the customer first where it is missing.
    void edit(char name, int customer, std::string_view note);
    /// "1=a 2=b": the customers with their notes.
    std::string notes(char name);
    std::set<std::string> numbers(char name, std::string_view file = "TANREM.DBF");

    /// Holds back the mail that waits for a site, and lets it arrive after the mail of meanwhile.
    void delay(char name);
    void deliver_late(char name);

    test::PostOffice post;
    /// How far the clock of a site is ahead of the others, or behind them when negative.
    std::map<char, std::chrono::milliseconds> clock_offsets;
    PackageLimits limits;
    bool resend = true;
    int questions = 0;

private:
    std::string stations_;
    std::map<char, test::Site> sites_;
    std::map<char, std::vector<mailer::ReceivedMail>> late_;
    int minutes_ = 0;
};

/// Limits under which a few customers need several packages and part tables.
inline constexpr PackageLimits small_packages{.maxdatgroesse = 2500, .maxmailgroesse = 2000};

}  // namespace zodovez::synchronisation
