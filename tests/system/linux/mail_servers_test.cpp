/*
 * Repeats the general exchange test with mail that goes through running mail servers, once with
 * the usual programs and once with a head office whose programs run under Wine.
 */
#include "support/mail/linux/mail_servers.h"

#include "sample/installation.h"
#include "system/exchange.h"

namespace zodovez::test {
namespace {

class ThroughRealMailServers : public testing::Test {
protected:
    ThroughRealMailServers() { company.environment = servers.trusting({}).environment; }

    // The lambda in company uses servers, so servers is declared first and destroyed last.
    const MailServers servers;
    Company company{{}, [&](const std::string& address) { return servers.account("", address); }};
};

TEST_F(ThroughRealMailServers, ChangesReachEverybody) {
    expect_changes_to_reach_everybody(company);
    EXPECT_GT(servers.connections("pop3s"), 0U);
}

TEST_F(ThroughRealMailServers, AHeadOfficeUnderWineKeepsLinuxStationsInStep) {
    const auto programs = platform::environment_variable("ZODOVEZ_WINDOWS_PROGRAMS");
    if (!programs) {
        GTEST_SKIP() << "./run windows runs this test";
    }
    const Branch& head = company.head_office();
    sample::install_program(head.context, Path::from_utf8(*programs) / "MAILER.EXE");
    // RELAYHUB.EXE becomes a script, so the Windows program needs another name. The script waits
    // for it through start /wait, and a blank before && would become part of WINDIR.
    platform::copy_file(Path::from_utf8(*programs) / "RELAYHUB.EXE", head / "WINDOWS.EXE");
    // Wine puts its own WINDIR in place of the one that it is given.
    platform::write_file(head / "RELAYHUB.EXE",
                         "#!/bin/sh\n"
                         "exec wine cmd /c 'set WINDIR=..\\Windows&& start /wait WINDOWS.EXE'\n");
    company.patience = std::chrono::minutes(3);

    expect_changes_to_reach_everybody(company);
}

}  // namespace
}  // namespace zodovez::test
