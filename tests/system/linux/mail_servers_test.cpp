#include "platform/process.h"
#include "system/exchange.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

TEST(Synchronisation, ChangesReachEverybodyThroughRealMailServers) {
    const TemporaryFolder folder;
    auto servers = platform::Process::start(
        {.program = Path::from_utf8("/usr/bin/python3"),
         .folder = folder.path(),
         .arguments = {in_checkout("tests\\system\\linux\\mail_servers.py").utf8(), "geheim",
                       "zentrale@example.org", "nord@example.org", "sued@example.org"},
         .output = folder / "output"});
    while (!platform::file_exists(folder / "ports")) {
        ASSERT_FALSE(servers.wait(50ms)) << platform::read_file(folder / "output");
    }
    const std::string ports = platform::read_file(folder / "ports");

    Company company({}, [&](const std::string& address) {
        return mailer::Account{.pop3 = concat("127.0.0.1:", before(ports, " ")),
                               .smtphost = concat("127.0.0.1:", after(ports, " ")),
                               .kontoname = address,
                               .kennwort = "geheim"};
    });
    expect_changes_to_reach_everybody(company);

    platform::remove_file(folder / "ports");
    EXPECT_EQ(servers.wait(10s), 0);
}

}  // namespace
}  // namespace zodovez::test
