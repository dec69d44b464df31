/*
 * A table of settings and a list of refused ones pin down how parse_server turns a text and a
 * protocol into a URL and a flag that requires TLS.
 */
#include "mailer/transport/server_address.h"

#include <gtest/gtest.h>

#include "support/expect_error.h"

namespace zodovez::mailer {
namespace {

using enum Protocol;

TEST(ServerAddress, TlsIsRequiredUnlessWaivedOrOnLoopback) {
    const struct {
        std::string_view setting;
        Protocol protocol;
        ServerAddress address;
    } cases[] = {
        {"Mail.example.org", smtp, {"smtp://mail.example.org:587/", true}},
        {"host", pop3, {"pop3s://host:995/", true}},
        {"host:465", smtp, {"smtps://host:465/", true}},
        {"host:110", pop3, {"pop3://host:110/", true}},
        {"smtps://host:2525/", smtp, {"smtps://host:2525/", true}},
        {"smtp://host:25", smtp, {"smtp://host:25/", false}},
        {"pop3://host", pop3, {"pop3://host:110/", false}},
        {"localhost:25", smtp, {"smtp://localhost:25/", false}},
        {"127.0.0.2:110", pop3, {"pop3://127.0.0.2:110/", false}},
        {"[::1]", smtp, {"smtp://[::1]:587/", false}},
        {"127.0.example.org", smtp, {"smtp://127.0.example.org:587/", true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_server(c.setting, c.protocol), c.address) << c.setting;
    }
}

TEST(ServerAddress, AnythingElseIsRefused) {
    for (const auto* setting : {"", "host:0", "host:70000", "http://host", "pop3://host",
                                "localhost:25@host", "host/path"}) {
        EXPECT_EQ(test::error_of([&] { parse_server(setting, smtp); }), ErrorNumber::bad_input)
            << setting;
    }
}

}  // namespace
}  // namespace zodovez::mailer
