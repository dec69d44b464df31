#include "support/mail/linux/mail_servers.h"

#include "system/exchange.h"

namespace zodovez::test {
namespace {

TEST(Synchronisation, ChangesReachEverybodyThroughRealMailServers) {
    const MailServers servers;
    Company company({}, [&](const std::string& address) { return servers.account("", address); });
    company.environment = servers.trusting({}).environment;

    expect_changes_to_reach_everybody(company);
    EXPECT_GT(servers.connections("pop3s"), 0U);
}

}  // namespace
}  // namespace zodovez::test
