/*
 * Runs the mail servers as a Python child process and talks to it through files in a temporary
 * control folder. The script's "ready" file ends the constructor's wait, and further files give
 * ports, certificate and mailbox root. Mail is put into the Maildirs and counted there directly,
 * past the servers.
 */
#include "support/mail/linux/mail_servers.h"

#include <fmt/format.h>

#include <stdexcept>

#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::test {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view password = "geheim für alle"_1252;

platform::Command script_command(const Path& control) {
    return {.program = Path::from_utf8("/usr/bin/python3"),
            .folder = control,
            .arguments = {in_checkout("tests\\support\\mail\\linux\\mail_servers.py").utf8(),
                          to_utf8(password)},
            .output = control / "output"};
}

}  // namespace

// `control_` is declared before `process_`, so the folder exists when the script starts and
// outlasts the process object. Each wait of 20 ms paces the polling and also notices a script that
// ended early, whose output then becomes the error text.
MailServers::MailServers() : process_(platform::Process::start(script_command(control_.path()))) {
    while (!platform::file_exists(control_ / "ready")) {
        if (process_.wait(20ms)) {
            throw std::runtime_error("no mail servers: " +
                                     platform::read_file(control_ / "output"));
        }
    }
}

MailServers::~MailServers() {
    // Taking "ready" away asks the script to end; it is killed only if it still runs after 20
    // seconds.
    platform::remove_file(control_ / "ready");
    if (!process_.wait(20s)) {
        process_.kill();
    }
}

mailer::Account MailServers::account(std::string_view name, std::string_view address) const {
    return {.konto = std::string(name),
            .anzeigename = std::string("Müller & Söhne"_1252),
            .emailadresse = std::string(address),
            .pop3 = "pop3s://" + host("pop3s"),
            .smtphost = host("smtp"),
            .kontoname = std::string(address),
            .kennwort = std::string(password),
            .lanverbindung = true};
}

std::string MailServers::host(std::string_view service) const {
    return "localhost:" + setting(service);
}

std::string MailServers::at_tls_ports(bool plain) const {
    return platform::read_file_if_present(control_ / (plain ? "plain-at-tls-ports" : "tls-ports"));
}

platform::Command MailServers::trusting(platform::Command command) const {
    command.environment["SSL_CERT_FILE"] = setting("certificate");
    return command;
}

void MailServers::deliver(std::string_view address, std::string_view message) {
    // A Maildir consists of these three folders, and an address that has had no mail yet may lack
    // them.
    for (const auto* part : {"tmp", "new", "cur"}) {
        platform::make_folders(mailbox(address) / part);
    }
    // The counter runs across all addresses, so names never repeat: 1000001.test, then
    // 1000002.test. Their equal length keeps them in order of delivery when sorted by name.
    platform::write_file(
        mailbox(address) / "new" / fmt::format("{}.test", 1'000'000 + ++delivered_), message);
}

// A mail server moves a message from "new" to "cur" once it has seen it, so both hold mail that
// still waits.
std::size_t MailServers::waiting_for(std::string_view address) const {
    return platform::list_files(mailbox(address) / "new").size() +
           platform::list_files(mailbox(address) / "cur").size();
}

void MailServers::empty_mailbox(std::string_view address) {
    for (const auto* part : {"new", "cur"}) {
        for (const Path& file : platform::list_files(mailbox(address) / part)) {
            platform::remove_file(file);
        }
    }
}

Path MailServers::mailbox(std::string_view address) const {
    return Path::from_utf8(setting("mailboxes")) / lower(address);
}

std::size_t MailServers::connections(std::string_view service) const {
    // The size of the file is the count, one byte for each connection; without a file it is 0.
    return platform::read_file_if_present(control_ / concat(service, ".connections")).size();
}

void MailServers::cut_pop3_after(std::size_t bytes) {
    platform::write_file(control_ / "budget", std::to_string(bytes));
}

void MailServers::restore_pop3() { platform::remove_file(control_ / "budget"); }

std::string MailServers::setting(std::string_view name) const {
    return platform::read_file(control_ / name);
}

}  // namespace zodovez::test
