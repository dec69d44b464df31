/*
 * Runs a Python script as a child process that serves the test's mail, with a file named ports as
 * the signal between the two. The constructor returns once that file exists, account reads the
 * port numbers from it, and the destructor removes it, waits up to ten seconds and then kills the
 * process.
 */
#include "system/linux/mail_servers.h"

#include <stdexcept>

#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* password = "geheim";

platform::Process start_servers(const Path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {in_checkout("tests\\system\\linux\\mail_servers.py").utf8(), password});
    return platform::Process::start({.program = Path::from_utf8("/usr/bin/python3"),
                                     .folder = folder,
                                     .arguments = std::move(arguments),
                                     .output = folder / "output"});
}

}  // namespace

MailServers::MailServers(std::vector<std::string> addresses)
    : servers_(start_servers(folder_.path(), std::move(addresses))) {
    while (!platform::file_exists(folder_ / "ports")) {
        // A script that has ended will not write its ports any more, so its output becomes the
        // error text.
        if (servers_.wait(50ms)) {
            throw std::runtime_error(platform::read_file(folder_ / "output"));
        }
    }
}

MailServers::~MailServers() {
    platform::remove_file(folder_ / "ports");
    servers_.wait(10s);
    servers_.kill();
}

mailer::Account MailServers::account(std::string_view address) const {
    const std::string ports = platform::read_file(folder_ / "ports");
    // With "5001 5002" in the file, POP3 is on port 5001 and SMTP on port 5002.
    return {.pop3 = concat("127.0.0.1:", before(ports, " ")),
            .smtphost = concat("127.0.0.1:", after(ports, " ")),
            .kontoname = std::string(address),
            .kennwort = password};
}

}  // namespace zodovez::test
