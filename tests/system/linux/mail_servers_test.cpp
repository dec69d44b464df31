#include "system/linux/mail_servers.h"
#include "system/exchange.h"

namespace zodovez::test {
namespace {

TEST(Synchronisation, ChangesReachEverybodyThroughRealMailServers) {
    const MailServers servers({"zentrale@example.org", "nord@example.org", "sued@example.org"});
    Company company({}, [&](const std::string& address) { return servers.account(address); });
    expect_changes_to_reach_everybody(company);
}

}  // namespace
}  // namespace zodovez::test
