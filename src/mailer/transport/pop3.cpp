#include "mailer/transport/pop3.h"

#include <fmt/format.h>

#include <map>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

using Reply = Connection::Reply;
using Reconnect = Connection::Reconnect;

/// The word behind each mail's number, in the answer to UIDL or LIST.
std::map<std::int64_t, std::string> words_by_number(std::string_view listing) {
    std::map<std::int64_t, std::string> words;
    for (const auto line : split(listing, crlf)) {
        if (const auto number = parse_digits(before(line, " "))) {
            words.emplace(*number, before(trim(after(line, " ")), " "));
        }
    }
    return words;
}

}  // namespace

Pop3Mailbox::Pop3Mailbox(const Account& account)
    : connection_(parse_server(account.pop3, Protocol::pop3), account) {}

std::vector<Mailbox::Item> Pop3Mailbox::list() {
    numbers_.clear();
    const auto names =
        words_by_number(connection_.command("UIDL", Reply::lines, Reconnect::allowed));
    auto sizes = words_by_number(connection_.command("LIST", Reply::lines, Reconnect::forbidden));
    std::vector<Item> items;
    for (const auto& [number, name] : names) {
        // Of two mails under one name, the second waits for the next fetch.
        if (numbers_.emplace(name, number).second) {
            items.push_back(
                {name, static_cast<std::uint64_t>(parse_digits(sizes[number]).value_or(0))});
        }
    }
    return items;
}

std::string Pop3Mailbox::retrieve(const std::string& name) {
    const auto number = numbers_.find(name);
    if (number == numbers_.end()) {
        throw Refusal("Die E-Mail liegt nicht mehr auf dem Server.");
    }
    std::string mail = connection_.command(fmt::format("RETR {}", number->second), Reply::lines,
                                           Reconnect::forbidden);
    // libcurl takes a closed connection for the end of the mail, so only a living one vouches for
    // it.
    connection_.command("NOOP", Reply::status_only, Reconnect::forbidden);
    return mail;
}

void Pop3Mailbox::remove(const std::string& name) {
    if (const auto number = numbers_.find(name); number != numbers_.end()) {
        connection_.command(fmt::format("DELE {}", number->second), Reply::status_only,
                            Reconnect::forbidden);
    }
}

void Pop3Mailbox::commit() {
    connection_.command("QUIT", Reply::status_only, Reconnect::forbidden);
}

}  // namespace zodovez::mailer
