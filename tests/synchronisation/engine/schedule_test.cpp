/*
 * Plays exchanges between a head office H and its stations, with edits, runs and mail that is
 * lost, late, doubled or out of order. The listed scenarios spell out their steps as words, which
 * play() turns into calls on a Network, and compare the notes at three sites with a table. The
 * random schedule draws its steps from a seed and keeps a model of the last note per customer.
 * After each step it checks that no number is held by two stations. At the end it repairs clocks
 * and mail, settles the network, and compares the sites with the model and the stations' numbers
 * with the reservations.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <set>

#include "base/text.h"
#include "network.h"
#include "synchronisation/numbers/reservations.h"

namespace zodovez::synchronisation {
namespace {

/// "A1=x" edits customer 1 at A, "HAB" runs these sites, and "lose:A" hits the mail waiting for A.
void play(Network& network, std::string_view step) {
    // For a step without a colon this is the whole step, which is how a list of sites to run is
    // told from a fault further down.
    const std::string_view fault = before(step, ":");
    // Edits and "small" have no colon either, so both must be sorted out before the branch that
    // takes such a step for a list of sites.
    if (contains(step, "=")) {
        // Customers are a single digit here: "A1=b" gives site A, customer 1 and the text "b".
        network.edit(step[0], step[1] - '0', after(step, "="));
    } else if (step == "small") {
        network.limits = small_packages;
    } else if (fault == step) {
        network.run(step);
    } else if (fault == "late") {
        network.deliver_late(step.back());
    } else {
        auto& mails = network.mailbox(step.back());
        // A fault on an empty mailbox would prove nothing, so the scenario fails instead of
        // passing by accident.
        ASSERT_FALSE(mails.empty()) << step;
        if (fault == "lose") {
            mails.clear();
        } else if (fault == "lose-last") {
            mails.pop_back();
        } else if (fault == "reverse") {
            std::ranges::reverse(mails);
        } else if (fault == "delay") {
            network.delay(step.back());
        } else {
            ASSERT_EQ(fault, "double");
            // The mails are copied before they are delayed and put back afterwards, so the same
            // mails wait now and come once more with a later "late" step.
            const auto copies = mails;
            network.delay(step.back());
            mails = copies;
        }
    }
}

// The steps are separated by blanks, and the last three texts are the notes expected at H, A and
// B. In "A1=a AHB" the edit from A reaches H, but B still ends with an empty text, as it needs
// another round.
struct Scenario {
    const char* name;
    std::string_view steps, at_h, at_a, at_b;
};

class Scenarios : public testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, EndAsListed) {
    Network network;
    for (const std::string_view step : split(GetParam().steps, " ")) {
        play(network, step);
    }
    EXPECT_EQ(network.notes('H'), GetParam().at_h);
    EXPECT_EQ(network.notes('A'), GetParam().at_a);
    EXPECT_EQ(network.notes('B'), GetParam().at_b);
    for (const char name : {'H', 'A', 'B'}) {
        // Lost, late and doubled mail is part of normal work: none of the scenarios may leave an
        // entry in the error log or a warning.
        EXPECT_EQ(network.site(name).logged(), "") << name;
        EXPECT_EQ(network.site(name).ui.warnings, std::vector<std::string>{}) << name;
    }
}

// clang-format off
const Scenario scenarios[] = {
    {"ForwardingTakesASecondRun", "A1=a AHB",                                  "1=a", "1=a", ""},
    {"NothingIsEchoed",           "A1=a AH A1=b HB lose:H A",                  "1=a", "1=b", "1=a"},
    {"ReceivedRecordWins",        "H1=a HAB H1=b A1=c HAH",                    "1=b", "1=b", "1=a"},
    {"BlanksAndCaseAreNoChange",  "H1=a HAB H1=A HAB",                         "1=A", "1=a", "1=a"},
    {"LostPackageGoesAgain",      "A1=a A lose:H HAH",                         "1=a", "1=a", ""},
    {"RepeatedPackageIsOld",      "A1=a A double:H H A1=b AH late:H H",        "1=b", "1=b", ""},
    {"LateReplyDeletesNothing",   "A1=a AH double:A A1=b A lose:H late:A AH",  "1=b", "1=b", ""},
    {"IncompleteTransferWaits",   "small H1=a H2=b H3=c H4=d H lose-last:A A", "1=a 2=b 3=c 4=d", "", ""},
    {"BarePackageReplacesNone",   "small H1=a H2=b H3=c H4=d H lose-last:A AHA",
                                  "1=a 2=b 3=c 4=d", "1=a 2=b 3=c 4=d", ""},
    {"StragglerFinishesNothing",  "small H delay:A H1=a H2=b H3=c H4=d H lose-last:A A late:A AHA",
                                  "1=a 2=b 3=c 4=d", "1=a 2=b 3=c 4=d", ""},
    {"PackagesComeInAnyOrder",    "small A1=a A2=b A3=c A4=d A reverse:H H",
                                  "1=a 2=b 3=c 4=d", "1=a 2=b 3=c 4=d", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Exchange, Scenarios, testing::ValuesIn(scenarios),
                         [](const auto& scenario) { return std::string(scenario.param.name); });

/// A number from the environment, or `otherwise`.
unsigned asked_for(const char* variable, unsigned otherwise) {
    const char* asked = std::getenv(variable);
    // Text that is no number reads as 0, and the maximum lifts that and negative values to 1, so
    // neither the first seed nor the count of seeds can be zero.
    return asked == nullptr ? otherwise : static_cast<unsigned>(std::max(1L, std::atol(asked)));
}

/// Edits, runs, mail faults, clocks that jump and counts of numbers that change, in a random
/// order. Each customer is changed by one site only.
class RandomSchedule : public testing::TestWithParam<unsigned> {
protected:
    // Gives 0 to limit - 1, so the limit must be at least 1. All chance in the schedule comes
    // through here from the one seeded generator, so adding, dropping or moving a call changes
    // what a known seed plays.
    int below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }
    char any_station() { return network.stations()[static_cast<std::size_t>(below(3))]; }

    void disturb_mail(char name) {
        auto& mails = network.mailbox(name);
        std::vector<mailer::ReceivedMail> on_time;
        std::vector<mailer::ReceivedMail> late;
        for (const auto& mail : mails) {
            // Of ten values, 0 loses the mail, 1 makes it late, 2 delivers it both now and late,
            // and 3 to 9 deliver it on time.
            const int fate = below(10);
            if (fate > 1) {
                // The place is drawn from the start up to and including the end, which shuffles
                // the mails that arrive on time.
                on_time.insert(on_time.begin() + below(static_cast<int>(on_time.size()) + 1), mail);
            }
            if (fate == 1 || fate == 2) {
                late.push_back(mail);
            }
        }
        // delay() works on what the mailbox holds, so the late mails are put there first and those
        // on time afterwards. In the other order the wrong ones would be held back.
        mails = late;
        network.delay(name);
        mails = on_time;
    }

    void edit(int owner, int ordinal) {
        // The ranges do not overlap: H has customers 0 to 2, A 3 to 5, B 6 to 8 and C 9 to 11.
        // With one writer per customer, the last edit is the right result at all sites.
        const int customer = owner * 3 + below(3);
        // Owner 1 with customer 5 in step 17 gives "5=Av17" in the model, and the part after the
        // sign, "Av17", goes into the table.
        model[customer] = fmt::format("{}={}v{}", customer, "HABC"[owner], ordinal);
        network.edit("HABC"[owner], customer, after(model[customer], "="));
    }

    /// Lowering one station's count and raising another's hands the freed numbers across.
    void change_counts() {
        const char lowered = any_station();
        // Steps one or two places on around the three stations, so it cannot hit the lowered one:
        // from B at index 1 it reaches C at 2, or A at 3 % 3 = 0.
        const char raised = network.stations()[(network.stations().find(lowered) + 1 +
                                                static_cast<std::size_t>(below(2))) %
                                               network.stations().size()];
        const int lower = below(6);
        // Lies between lower + 1 and 6. With lower at 5, below(1) gives 0 and the result is 6, so
        // the limit passed on does not fall to zero.
        const int higher = lower + below(6 - lower) + 1;
        for (const auto& [station, count] :
             {std::pair{lowered, lower}, std::pair{raised, higher}}) {
            network.configure(station, [&](Record& row) { row.set_number("HD001_ANZ", count); });
        }
    }

    /// A clock goes wrong, or is set right again.
    void jump_clock() {
        using std::chrono::hours;
        using std::chrono::minutes;
        const std::chrono::milliseconds jumps[] = {minutes(7), hours(3), hours(24) + minutes(6),
                                                   hours(24 * 9)};
        // One draw in three takes the head office, the others one of the stations.
        auto& offset = network.clock_offsets[below(3) == 0 ? 'H' : any_station()];
        const auto jump = jumps[below(4)];
        // One draw in four sets the clock right. Otherwise the jump is added to the offset already
        // there, so errors can pile up over several steps.
        offset = below(4) == 0 ? std::chrono::milliseconds{} : offset + (below(2) ? jump : -jump);
    }

    void step(int ordinal) {
        const int owner = below(4);
        const char name = "HABC"[owner];
        // Twelve values share out the step: 0 to 2 edit, 3 and 4 change counts, 5 moves a clock,
        // and the other six run the site with disturbed mail.
        const int action = below(12);
        if (action < 3) {
            // Counts down to 0 inclusive, which makes one to three edits.
            for (int edits = below(3); edits >= 0; --edits) {
                edit(owner, ordinal);
            }
        } else if (action < 5) {
            change_counts();
        } else if (action == 5) {
            jump_clock();
        } else {
            disturb_mail(name);
            if (below(5) < 2) {
                network.deliver_late(name);
            }
            network.resend = below(10) != 0;
            with_locks() ? run_beside_a_user(name) : network.run({&name, 1});
        }
    }

    // Holds for two seeds in five, such as 3, 4, 8 and 9. These schedules run beside a user and
    // are excused from the check of the error log at the end.
    static bool with_locks() { return GetParam() % 5 >= 3; }

    /// The user holds the whole table or one customer during the run.
    void run_beside_a_user(char name) {
        const bool whole = below(5) == 0;
        Table customers =
            network.table(name, "DATA001.DBF", whole ? Access::exclusive : Access::shared);
        const auto position = static_cast<RecordNumber>(1 + below(4));
        // The table may hold fewer than four records, and then no record is locked. The table and
        // the lock are kept in locals so that both last until the run below has returned.
        const auto lock =
            position <= customers.record_count() ? customers.lock(position) : std::nullopt;
        network.run({&name, 1});
    }

    /// Each number that two stations hold, with the station that holds it too.
    std::vector<std::string> numbers_held_twice() {
        std::map<std::string, char> holders;
        std::vector<std::string> shared;
        for (const char station : network.stations()) {
            for (const std::string& number : network.numbers(station)) {
                // When the number is already there, emplace() leaves the first holder in place and
                // points to it, so an entry such as "1234 AB" names both stations.
                if (const auto [place, first] = holders.emplace(number, station); !first) {
                    shared.push_back(fmt::format("{} {}{}", number, place->second, station));
                }
            }
        }
        return shared;
    }

    /// The numbers that the head office keeps reserved for the station.
    std::set<std::string> reserved_for(char station) {
        std::set<std::string> reserved;
        for (const Reservation& row : read_reservations(network.site('H') / "DATEN\\TANSAVE.DBF")) {
            if (row.stkennung == network.station_id(station)) {
                reserved.insert(row.nummer);
            }
        }
        return reserved;
    }

    /// The error log without the notes on clocks that the schedule put wrong.
    static std::string faults_logged(const test::Site& site) {
        const std::string log = site.logged();
        // These are views into the log above, which has to live until they are joined.
        std::vector<std::string_view> records;
        for (const std::string_view record : split(log, "\r\n\r\n")) {
            if (!contains(record, "Die Uhr dieses Rechners")) {
                records.push_back(record);
            }
        }
        return join(records, "\r\n\r\n");
    }

    Network network{"ABC"};
    std::map<int, std::string> model;

private:
    std::mt19937 random_{GetParam()};
};

TEST_P(RandomSchedule, EndsInStepAndNeverSharesOrLosesANumber) {
    network.limits = small_packages;
    // Every third seed allows just 3 packages, the others 999.
    network.limits.packages = GetParam() % 3 == 0 ? 3 : 999;
    for (int ordinal = 0; ordinal < 80; ++ordinal) {
        step(ordinal);
        // Checked after each step and not just at the end, since a number held twice for a while
        // could already have been used twice.
        ASSERT_EQ(numbers_held_twice(), std::vector<std::string>{}) << "after step " << ordinal;
    }
    // From here on nothing disturbs the exchange: resending is on, the clocks are right, and all
    // mail held back is delivered before the sites settle.
    network.resend = true;
    network.clock_offsets.clear();
    for (const char name : {'H', 'A', 'B', 'C'}) {
        network.deliver_late(name);
    }
    network.settle();
    // Returned numbers travel with changes.
    for (int owner = 1; owner <= 3; ++owner) {
        edit(owner, 80);
    }
    network.settle();

    // Sorts the notes as text, whereas the model is ordered by number: "10=Cv3" comes before
    // "2=Hv1".
    std::multiset<std::string> expected;
    for (const auto& [customer, note] : model) {
        expected.insert(note);
    }
    for (const char name : {'H', 'A', 'B', 'C'}) {
        EXPECT_EQ(network.notes(name), join(expected, " ")) << name;
        if (!with_locks()) {
            EXPECT_EQ(faults_logged(network.site(name)), "") << name;
        }
    }
    EXPECT_EQ(numbers_held_twice(), std::vector<std::string>{});
    for (const char station : network.stations()) {
        // Equality shows both directions: the head office keeps no number that the station lacks,
        // and the station holds none that is not reserved for it.
        EXPECT_EQ(reserved_for(station), network.numbers(station)) << station;
    }
}

// A sample, unless ZODOVEZ_SEEDS asks for more, from ZODOVEZ_FIRST_SEED on.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomSchedule,
                         testing::Range(asked_for("ZODOVEZ_FIRST_SEED", 1),
                                        asked_for("ZODOVEZ_FIRST_SEED", 1) +
                                            asked_for("ZODOVEZ_SEEDS", 12)));

}  // namespace
}  // namespace zodovez::synchronisation
