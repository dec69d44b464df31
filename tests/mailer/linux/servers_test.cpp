/*
 * Runs the built mailer against live SMTP and POP3 servers and looks at what arrives, what stays
 * queued and what is logged. A test changes the account, stores it again with add_account, queues
 * or delivers mail and calls exchange, which queues a fetch behind the waiting mails and runs the
 * program once. Where the connection must fail, fail_without_loss does this for one mail each way
 * and returns the log. The fixture is itself a MailSite, so the site's helpers are used directly.
 */
#include "mailer/mail_site.h"
#include "mailer/queue/attachments.h"
#include "support/mail/accounts.h"
#include "support/mail/linux/mail_servers.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

/// The real program with the account A at real servers.
class RealServers : public testing::Test, public MailSite {
protected:
    RealServers() {
        test::install_programs(context, {"MAILER.EXE"});
        test::add_account(context, account);
    }

    std::vector<ReceivedMail> exchange(bool trusting = true) {
        queue_fetch(context, "A");
        const auto command = test::command_for(context, "MAILER.EXE");
        // The program is expected to end with 0 even when a server refuses it, so failures have to
        // be read from the log and from the mail left over.
        EXPECT_EQ(test::run(trusting ? servers.trusting(command) : command).exit_code, 0);
        return take("A");
    }

    /// Tries to send one mail and to fetch another, and gives what that has logged.
    std::string fail_without_loss(bool trusting = true) {
        servers.deliver("a@x.de", "Subject: in\n\n");
        queue({"A", "b@x.de", "", "out"});
        // Nothing may move in either direction: the outgoing mail comes back from the journal, the
        // other still waits at the server, and the recipient has no copy.
        EXPECT_THAT(exchange(trusting), IsEmpty());
        EXPECT_THAT(unsent(), ElementsAre("out"));
        EXPECT_EQ(servers.waiting_for("a@x.de"), 1U);
        EXPECT_EQ(servers.waiting_for("b@x.de"), 0U);
        return text_of("MAILER.LOG");
    }

    // account is made from servers, so servers has to be declared before it.
    test::MailServers servers;
    Account account = servers.account("A", "a@x.de");
};

TEST_F(RealServers, RoundTripOverEitherKindOfTlsTakesOneConnectionEach) {
    const std::string files = pack_attachments(std::vector<Attachment>{
        {std::string("Größe.PCK"_1252), join(std::vector(999, every_byte()), "")}});
    const std::string greeting("Schöne Grüße, 5 €"_1252);
    // A line of a single dot ends a mail in SMTP and POP3, and leading dots are doubled on the
    // way, so this text arrives unchanged only if both ends handle dots.
    const std::string text = ".\r\n.." + greeting;
    // Each round pairs STARTTLS in one protocol with immediate TLS in the other, so two rounds
    // cover all four ways.
    for (const auto& [smtp, pop3] : {std::pair{"smtp", "pop3s"}, {"smtps", "pop3"}}) {
        account.smtphost = concat(smtp, "://", servers.host(smtp));
        account.pop3 = concat(pop3, "://", servers.host(pop3));
        test::add_account(context, account);
        queue({"A", "a@x.de", "", greeting, text, files});
        queue({"A", "a@x.de", "", "plain", text});

        auto mails = exchange();

        std::ranges::sort(mails, {}, &ReceivedMail::betreff);
        ASSERT_THAT(subjects(mails), ElementsAre(greeting, "plain")) << text_of("MAILER.LOG");
        EXPECT_EQ(mails[0].absender, "a@x.de");
        // files holds 999 times 256 bytes and more, and EXPECT_TRUE keeps a mismatch from printing
        // them.
        EXPECT_TRUE(mails[0].files == files);
        EXPECT_EQ(mails[0].message, text);
        EXPECT_EQ(mails[1].message, text);
        EXPECT_EQ(servers.connections(smtp), 1U);
        EXPECT_EQ(servers.connections(pop3), 1U);
        EXPECT_EQ(servers.waiting_for("a@x.de"), 0U);
    }
    EXPECT_THAT(exchange(), IsEmpty());
    EXPECT_THAT(unsent(), IsEmpty());
    EXPECT_EQ(text_of("MAILER.LOG"), "");
}

TEST_F(RealServers, WrongPasswordLosesNothingAndIsNotLoggedItself) {
    account.kennwort = "falsch123";
    test::add_account(context, account);
    const std::string log = fail_without_loss();
    EXPECT_THAT(log,
                HasSubstr("Konto 'A', Senden an b@x.de: Der Server hat die Anmeldung abgelehnt"));
    EXPECT_THAT(log, HasSubstr("Konto 'A', Abruf: Der Server hat die Anmeldung abgelehnt"));
    EXPECT_THAT(log, Not(HasSubstr("falsch123")));
}

TEST_F(RealServers, UntrustedCertificateLosesNothing) {
    const std::string log = fail_without_loss(false);
    EXPECT_THAT(log, HasSubstr("Senden an b@x.de: Das Zertifikat"));
    EXPECT_THAT(log, HasSubstr("Abruf: Das Zertifikat"));
}

TEST_F(RealServers, CertificateOfAnotherHostIsNotTrusted) {
    // The server stays the same, but the address no longer matches the name in its certificate.
    account.smtphost = replace_all(account.smtphost, "localhost", "127.0.0.1");
    account.pop3 = replace_all(account.pop3, "localhost", "127.0.0.1");
    test::add_account(context, account);
    EXPECT_THAT(fail_without_loss(), HasSubstr("Das Zertifikat"));
}

TEST_F(RealServers, StarttlsAtAPortThatBeginsWithTlsIsLoggedAsTheMixUp) {
    // The client waits for a plain greeting while the server waits for a TLS handshake, which
    // could easily pass for a server that does not answer.
    account.smtphost = concat("smtp://", servers.host("smtps"));
    account.pop3 = concat("pop3://", servers.host("pop3s"));
    test::add_account(context, account);
    const std::string log = fail_without_loss();
    const std::string_view mix_up = "Eine verschlüsselte Verbindung kam nicht zustande"_1252;
    EXPECT_THAT(log, HasSubstr(concat("Senden an b@x.de: ", mix_up)));
    EXPECT_THAT(log, HasSubstr(concat("Abruf: ", mix_up)));
    EXPECT_THAT(log, Not(HasSubstr("antwortet nicht")));
}

TEST_F(RealServers, StarttlsAtTheUsualPortsOfTlsIsTheMixUpAtOnce) {
    const std::string address = servers.at_tls_ports();
    if (address.empty()) {
        GTEST_SKIP() << "ports 465 and 995 cannot be had";
    }
    account.smtphost = concat("smtp://", address, ":465");
    account.pop3 = concat("pop3://", address, ":995");
    test::add_account(context, account);
    servers.deliver("a@x.de", "Subject: in\n\n");
    queue({"A", "b@x.de", "", "out"});
    // A second mail shows that the outcome of the handshake is kept: it fails with the same
    // message, yet the server counts one connection.
    queue({"A", "c@x.de", "", "out2"});

    EXPECT_THAT(exchange(), IsEmpty());

    EXPECT_THAT(unsent(), testing::UnorderedElementsAre("out", "out2"));
    EXPECT_EQ(servers.waiting_for("a@x.de"), 1U);
    const std::string log = text_of("MAILER.LOG");
    const auto mix_up = [&](std::string_view doing, std::string_view url) {
        return concat(doing, ": Eine verschlüsselte Verbindung kam nicht zustande ("_1252, url,
                      "/: Der Server erwartet TLS von Anfang an).");
    };
    EXPECT_THAT(log, HasSubstr(mix_up("Senden an b@x.de", account.smtphost)));
    EXPECT_THAT(log, HasSubstr(mix_up("Senden an c@x.de", account.smtphost)));
    EXPECT_THAT(log, HasSubstr(mix_up("Abruf", account.pop3)));
    // One handshake each, and no connection that waits for a greeting.
    EXPECT_EQ(servers.connections("smtps"), 1U);
    EXPECT_EQ(servers.connections("pop3s"), 1U);
}

TEST_F(RealServers, PlainServerAtTheUsualPortsOfTlsIsStillAskedForStarttls) {
    // With true the servers greet in plain text at these ports, so the port number alone must not
    // decide that STARTTLS is a mix-up.
    const std::string address = servers.at_tls_ports(true);
    if (address.empty()) {
        GTEST_SKIP() << "ports 465 and 995 cannot be had";
    }
    account.smtphost = concat("smtp://", address, ":465");
    account.pop3 = concat("pop3://", address, ":995");
    test::add_account(context, account);
    // The certificate names another host, so the refusal shows that STARTTLS was spoken.
    const std::string log = fail_without_loss();
    EXPECT_THAT(log, HasSubstr("Senden an b@x.de: Das Zertifikat"));
    EXPECT_THAT(log, HasSubstr("Abruf: Das Zertifikat"));
    EXPECT_THAT(log, Not(HasSubstr("erwartet TLS")));
    // The handshake tried first costs each server one connection.
    EXPECT_EQ(servers.connections("smtp"), 2U);
    EXPECT_EQ(servers.connections("pop3"), 2U);
}

TEST_F(RealServers, RefusedRecipientStopsNoOtherMail) {
    for (int i = 0; i < 4; ++i) {
        // A refused main recipient keeps the whole mail back, so the copy recipient gets none of
        // these four and they stay queued. In the mail after them only the copy is refused: that
        // one counts as sent, and the refusal is just logged.
        queue({"A", "refused@x.de", "a@x.de", "refused"});
    }
    queue({"A", "a@x.de", "refused.copy@x.de", "sent"});

    EXPECT_THAT(subjects(exchange()), ElementsAre("sent"));
    EXPECT_EQ(unsent(), std::vector<std::string>(4, "refused"));
    EXPECT_THAT(text_of("MAILER.LOG"), HasSubstr("Senden an refused.copy@x.de"));
    EXPECT_THAT(text_of("MAILER.LOG"), HasSubstr("550 No such user"));
}

TEST_F(RealServers, ServerThatGoesAwayInMidFetchCostsAndDoublesNoMail) {
    const std::string text = join(std::vector(2000, std::string(48, 'x') + "\r\n"), "");
    for (const auto* subject : {"1", "2", "3", "4"}) {
        servers.deliver("a@x.de", concat("Subject: ", subject, "\r\n\r\n", text));
    }
    // One text has 2000 times 50 bytes, so the cut after 250,000 bytes comes in the middle of the
    // third mail.
    servers.cut_pop3_after(text.size() * 5 / 2);
    EXPECT_THAT(subjects(exchange()), ElementsAre("1", "2"));
    EXPECT_THAT(text_of("MAILER.LOG"), HasSubstr("Konto 'A', Abruf der E-Mail"));
    // POP3 deletes only after a proper QUIT, so the broken session leaves all four at the server
    // although two are already in the inbox. The next run has to recognise those two and deliver 3
    // and 4 alone.
    EXPECT_EQ(servers.waiting_for("a@x.de"), 4U);

    servers.restore_pop3();
    const auto rest = exchange();
    ASSERT_THAT(subjects(rest), ElementsAre("3", "4"));
    EXPECT_TRUE(rest[0].message == text);
    EXPECT_EQ(servers.waiting_for("a@x.de"), 0U);
}

}  // namespace
}  // namespace zodovez::mailer
