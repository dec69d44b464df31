#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/text.h"
#include "network.h"

namespace zodovez::synchronisation {
namespace {

/// "A1=x" edits customer 1 at A, "HAB" runs these sites, and "lose:A" hits the mail waiting for A.
void play(Network& network, std::string_view step) {
    const std::string_view fault = before(step, ":");
    if (contains(step, "=")) {
        network.edit(step[0], step[1] - '0', after(step, "="));
    } else if (step == "small") {
        network.limits = small_packages;
    } else if (fault == step) {
        network.run(step);
    } else if (fault == "late") {
        network.deliver_late(step.back());
    } else {
        auto& mails = network.mailbox(step.back());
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
            const auto copies = mails;
            network.delay(step.back());
            mails = copies;
        }
    }
}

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

/// Edits, runs and mail faults in a random order. Each customer is changed by one site only.
class RandomSchedule : public testing::TestWithParam<unsigned> {
protected:
    int below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }

    void disturb_mail(char name) {
        auto& mails = network.mailbox(name);
        std::vector<mailer::ReceivedMail> on_time;
        std::vector<mailer::ReceivedMail> late;
        for (const auto& mail : mails) {
            const int fate = below(10);
            if (fate > 1) {
                on_time.insert(on_time.begin() + below(static_cast<int>(on_time.size()) + 1), mail);
            }
            if (fate == 1 || fate == 2) {
                late.push_back(mail);
            }
        }
        mails = late;
        network.delay(name);
        mails = on_time;
    }

    void step(int ordinal) {
        const int owner = below(3);
        const char name = "HAB"[owner];
        const int action = below(10);
        if (action < 3) {
            for (int edits = below(3); edits >= 0; --edits) {
                const int customer = owner * 3 + below(3);
                model[customer] = fmt::format("{}=v{}", customer, ordinal);
                network.edit(name, customer, after(model[customer], "="));
            }
        } else if (action == 3) {
            network.configure("AB"[below(2)],
                              [&](Record& row) { row.set_number("HD001_ANZ", below(5)); });
        } else {
            disturb_mail(name);
            if (below(4) == 0) {
                network.deliver_late(name);
            }
            network.resend = below(10) != 0;
            with_locks() ? run_beside_a_user(name) : network.run({&name, 1});
        }
    }

    static bool with_locks() { return GetParam() > 6; }

    /// The user holds the whole table or one customer during the run.
    void run_beside_a_user(char name) {
        const bool whole = below(5) == 0;
        Table customers =
            network.table(name, "DATA001.DBF", whole ? Access::exclusive : Access::shared);
        const auto position = static_cast<RecordNumber>(1 + below(4));
        const auto lock =
            position <= customers.record_count() ? customers.lock(position) : std::nullopt;
        network.run({&name, 1});
    }

    Network network;
    std::map<int, std::string> model;

private:
    std::mt19937 random_{GetParam()};
};

TEST_P(RandomSchedule, EndsInStepAndNeverSharesANumber) {
    network.limits = small_packages;
    network.limits.packages = GetParam() % 3 == 0 ? 3 : 999;
    for (int ordinal = 0; ordinal < 80; ++ordinal) {
        step(ordinal);
        for (const std::string& number : network.numbers('A')) {
            ASSERT_FALSE(network.numbers('B').contains(number)) << "after step " << ordinal;
        }
    }
    network.resend = true;
    for (const char name : {'H', 'A', 'B'}) {
        network.deliver_late(name);
    }
    network.settle();
    network.settle();

    std::vector<std::string> expected;
    for (const auto& [customer, note] : model) {
        expected.push_back(note);
    }
    for (const char name : {'H', 'A', 'B'}) {
        EXPECT_EQ(network.notes(name), join(expected, " ")) << name;
        if (!with_locks()) {
            EXPECT_EQ(network.site(name).logged(), "") << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSchedule, testing::Range(1U, 10U));

}  // namespace
}  // namespace zodovez::synchronisation
