/*
 * Turns the server setting that a user typed into a complete URL and a flag. The setting may be a
 * bare host or carry a scheme, a port and a closing slash; what is left out is filled in from the
 * protocol's conventions. Host and port are checked before the URL is put together.
 */
#include "mailer/transport/server_address.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/decimal.h"
#include "base/error.h"
#include "base/text.h"

namespace zodovez::mailer {
namespace {

struct Conventions {
    std::string_view scheme;
    std::int64_t usual_port, starttls_port, tls_port;
};
constexpr Conventions smtp{"smtp", 587, 587, 465};
constexpr Conventions pop3{"pop3", 995, 110, 995};

bool consists_of(std::string_view text, std::string_view characters) {
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

// Expects lower case, which parse_server has seen to. Empty brackets fail, as consists_of turns
// down empty text.
bool is_host(std::string_view host) {
    if (host.starts_with('[') && host.ends_with(']')) {
        return consists_of(host.substr(1, host.size() - 2), "0123456789abcdef:.");
    }
    return consists_of(host, "abcdefghijklmnopqrstuvwxyz0123456789.-_");
}

bool is_loopback(std::string_view host) {
    const auto numbers = split(host, ".");
    const auto is_byte = [](auto number) { return parse_digits(number).value_or(256) < 256; };
    return host == "localhost" || host == "[::1]" ||
           (numbers.size() == 4 && numbers[0] == "127" && std::ranges::all_of(numbers, is_byte));
}

}  // namespace

ServerAddress parse_server(std::string_view setting, Protocol protocol) {
    const Conventions& usual = protocol == Protocol::smtp ? smtp : pop3;
    const std::string text = lower(trim(setting));
    const bool says_plain = text.starts_with(concat(usual.scheme, "://"));
    const bool says_tls = text.starts_with(concat(usual.scheme, "s://"));

    std::string_view host = says_plain || says_tls ? after(text, "://") : text;
    if (host.ends_with('/')) {
        host.remove_suffix(1);
    }
    std::int64_t port = says_tls     ? usual.tls_port
                        : says_plain ? usual.starttls_port
                                     : usual.usual_port;
    // A host that ends with a bracket has no port, and its colons belong to the IPv6 address.
    // "[::1]:2525" is split at the last colon into "[::1]" and 2525.
    if (const auto colon = host.rfind(':');
        colon != std::string_view::npos && !host.ends_with(']')) {
        // A port that cannot be read becomes 0, which the range check below refuses.
        port = parse_digits(host.substr(colon + 1)).value_or(0);
        host = host.substr(0, colon);
    }
    if (!is_host(host) || port < 1 || port > 65535) {
        // The setting is not quoted, since somebody may have put a password into it.
        throw Error(ErrorNumber::bad_input, concat("Die Angabe des ", upper(usual.scheme),
                                                   "-Servers fehlt oder ist ungültig."_1252));
    }
    const bool begins_with_tls =
        says_tls || (!says_plain && (port == smtp.tls_port || port == pop3.tls_port));
    return {fmt::format("{}{}://{}:{}/", usual.scheme, begins_with_tls ? "s" : "", host, port),
            begins_with_tls || !(says_plain || is_loopback(host))};
}

bool on_tls_port(const ServerAddress& address) {
    std::string_view port = address.url;
    // The URL ends with port and slash, so its last colon stands before the port even when the
    // host is an IPv6 address.
    port = port.substr(port.rfind(':') + 1);
    const auto number = parse_digits(before(port, "/"));
    return number == smtp.tls_port || number == pop3.tls_port;
}

}  // namespace zodovez::mailer
