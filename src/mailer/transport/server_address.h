#pragma once

#include <string>
#include <string_view>

namespace zodovez::mailer {

enum class Protocol { smtp, pop3 };

struct ServerAddress {
    /// "smtps://" and "pop3s://" begin with TLS; the others switch to it with STARTTLS.
    std::string url;
    bool tls_required = true;

    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

/// Reads `host`, `host:port`, or either behind one of the protocol's two schemes. Throws
/// `bad_input` for anything else.
ServerAddress parse_server(std::string_view setting, Protocol protocol);

/// Whether the address names a port on which mail servers begin with TLS by convention, whatever
/// its scheme says.
bool on_tls_port(const ServerAddress& address);

}  // namespace zodovez::mailer
