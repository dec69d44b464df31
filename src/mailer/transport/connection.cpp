#include "mailer/transport/connection.h"

#include <curl/curl.h>

#include <array>
#include <cctype>
#include <utility>

#include "base/text.h"
#include "mailer/transport/transport.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr long seconds_to_connect = 30;
constexpr long seconds_of_silence = 120;
constexpr long seconds_for_one_mail = 3600;
constexpr std::size_t longest_quoted_reply = 200;

/// A server that is reached but stays silent may wait for TLS; this long it has to show it.
constexpr long seconds_to_show_tls = 10;

/// What libcurl's callbacks work on during one request.
struct Exchange {
    std::string_view to_send{};
    bool may_connect = true;
    std::string received{};
    std::string last_complaint{};
    bool server_spoke = false;
};

std::size_t give_bytes(char* buffer, std::size_t size, std::size_t count, void* exchange) noexcept {
    auto& rest = static_cast<Exchange*>(exchange)->to_send;
    const std::size_t given = rest.copy(buffer, size * count);
    rest.remove_prefix(given);
    return given;
}

std::size_t take_bytes(char* bytes, std::size_t size, std::size_t count, void* exchange) noexcept {
    auto& received = static_cast<Exchange*>(exchange)->received;
    if (received.size() > 2 * largest_mail) {
        return 0;
    }
    received.append(bytes, size * count);
    return size * count;
}

std::size_t take_reply(char* bytes, std::size_t size, std::size_t count, void* exchange) noexcept {
    const std::string_view line(bytes, size * count);
    auto& seen = *static_cast<Exchange*>(exchange);
    if (line.starts_with("-ERR") || line.starts_with('4') || line.starts_with('5')) {
        seen.last_complaint = line.substr(0, line.find_first_of(crlf));
    }
    // Every answer of SMTP begins with a digit, every one of POP3 with a sign.
    seen.server_spoke |= !line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) != 0 ||
                                           line[0] == '+' || line[0] == '-');
    return line.size();
}

int approve_socket(void* exchange, curl_socket_t /*socket*/, curlsocktype /*purpose*/) noexcept {
    return static_cast<Exchange*>(exchange)->may_connect ? CURL_SOCKOPT_OK : CURL_SOCKOPT_ERROR;
}

std::string_view cause_of(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return "Der Server ist nicht erreichbar";
        case CURLE_LOGIN_DENIED:
            return "Der Server hat die Anmeldung abgelehnt";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return "Das Zertifikat des Servers ist nicht vertrauenswürdig"_1252;
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
            return "Eine verschlüsselte Verbindung kam nicht zustande"_1252;
        case CURLE_OPERATION_TIMEDOUT:
            return "Der Server antwortet nicht";
        default:
            return "Die Übertragung ist fehlgeschlagen"_1252;
    }
}

/// How a connection can end while the server has not answered at all.
bool is_silence(CURLcode code) {
    return code == CURLE_OPERATION_TIMEDOUT || code == CURLE_GOT_NOTHING ||
           code == CURLE_RECV_ERROR || code == CURLE_WEIRD_SERVER_REPLY;
}

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using List = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

/// Whether the server at the address of a STARTTLS url finishes a TLS handshake at once. The
/// certificate is not verified, since it is not the question and nothing is sent after the
/// handshake; so the answer does not depend on the TLS library's way of refusing one.
bool speaks_tls_at_once(std::string_view starttls_url) {
    const std::string url = concat(before(starttls_url, "://"), "s://", after(starttls_url, "://"));
    const Handle probe(curl_easy_init(), curl_easy_cleanup);
    if (!probe) {
        throw std::bad_alloc();
    }
    curl_easy_setopt(probe.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(probe.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(probe.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(probe.get(), CURLOPT_CONNECTTIMEOUT, seconds_to_show_tls);
    curl_easy_setopt(probe.get(), CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(probe.get(), CURLOPT_SSL_VERIFYHOST, 0L);
    return curl_easy_perform(probe.get()) == CURLE_OK;
}

List list_of(std::span<const std::string> texts) {
    List list(nullptr, curl_slist_free_all);
    for (const auto& text : texts) {
        curl_slist* longer = curl_slist_append(list.get(), to_utf8(text).c_str());
        if (longer == nullptr) {
            throw std::bad_alloc();
        }
        if (!list) {
            list.reset(longer);
        }
    }
    return list;
}

}  // namespace

struct Connection::State {
    template <class Argument>
    void set(CURLoption option, Argument value) {
        if (const CURLcode code = curl_easy_setopt(handle.get(), option, value); code != CURLE_OK) {
            throw Error(ErrorNumber::mail_failed, concat("libcurl: ", curl_easy_strerror(code)));
        }
    }

    void trust_only(const Path& certificates) {
        // Handed over as bytes, since libcurl would open the file by a narrow name.
        std::string bytes = platform::read_file(certificates);
        curl_blob blob{bytes.data(), bytes.size(), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(handle.get(), CURLOPT_CAPATH, nullptr);
    }

    void perform() {
        details.front() = '\0';
        if (std::exchange(tls_port_unprobed, false) && !begins_with_tls()) {
            expects_tls = speaks_tls_at_once(url);
        }
        if (expects_tls) {
            throw_tls_expected();
        }
        const CURLcode code = curl_easy_perform(handle.get());
        if (code == CURLE_OK) {
            return;
        }
        if (waits_for_tls(code)) {
            expects_tls = true;
            throw_tls_expected();
        }
        // What a server says about a failed login may repeat the password in some encoding.
        const bool quotable = code != CURLE_LOGIN_DENIED && !exchange.last_complaint.empty();
        std::string detail = details.front() != '\0' ? details.data() : curl_easy_strerror(code);
        detail = replace_all(quotable ? exchange.last_complaint : detail, password, "***");
        detail = concat(" (", url, ": ", from_utf8(detail).substr(0, longest_quoted_reply), ").");
        if (quotable && (code == CURLE_SEND_ERROR || code == CURLE_WEIRD_SERVER_REPLY)) {
            throw Refusal("Der Server hat den Auftrag abgelehnt" + detail);
        }
        throw Error(ErrorNumber::mail_failed, concat(cause_of(code), detail));
    }

    /// STARTTLS waits for the server's greeting, while a server that begins with TLS waits for the
    /// client's: only a handshake tells that mix-up from a server that does not answer.
    bool waits_for_tls(CURLcode code) {
        curl_off_t connected = 0;
        curl_easy_getinfo(handle.get(), CURLINFO_CONNECT_TIME_T, &connected);
        return !begins_with_tls() && connected > 0 && !exchange.server_spoke && is_silence(code) &&
               speaks_tls_at_once(url);
    }

    bool begins_with_tls() const { return before(url, "://").ends_with('s'); }

    [[noreturn]] void throw_tls_expected() const {
        throw Error(ErrorNumber::mail_failed, concat(cause_of(CURLE_SSL_CONNECT_ERROR), " (", url,
                                                     ": Der Server erwartet TLS von Anfang an)."));
    }

    std::string url;
    std::string password;
    /// On the ports of TLS from the start, a server that speaks plain text is the rare one, so the
    /// handshake is tried before STARTTLS would wait in vain for a greeting. Elsewhere a server
    /// may keep silent on purpose before its greeting and would take early bytes for a spammer's.
    bool tls_port_unprobed = false;
    /// Once known, so that the next mail does not wait for the greeting again.
    bool expects_tls = false;
    Exchange exchange{};
    std::array<char, CURL_ERROR_SIZE> details{};
    /// Comes last, because saying goodbye to the server still calls back.
    Handle handle{curl_easy_init(), curl_easy_cleanup};
};

Connection::Connection(ServerAddress server, const Account& account)
    : state_(new State{server.url, to_utf8(account.kennwort), on_tls_port(server)}) {
    State& state = *state_;
    state.set(CURLOPT_URL, state.url.c_str());
    state.set(CURLOPT_PROXY, "");
    state.set(CURLOPT_ERRORBUFFER, state.details.data());
    state.set(CURLOPT_USE_SSL, long{server.tls_required ? CURLUSESSL_ALL : CURLUSESSL_TRY});
    if (const auto file = platform::environment_variable("SSL_CERT_FILE")) {
        state.trust_only(Path::from_utf8(*file));
    }
    if (!account.kontoname.empty()) {
        state.set(CURLOPT_USERNAME, to_utf8(account.kontoname).c_str());
        state.set(CURLOPT_PASSWORD, state.password.c_str());
    }

    state.set(CURLOPT_CONNECTTIMEOUT, seconds_to_connect);
    state.set(CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds_of_silence);
    state.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    state.set(CURLOPT_LOW_SPEED_TIME, seconds_of_silence);
    state.set(CURLOPT_TIMEOUT, seconds_for_one_mail);

    state.set(CURLOPT_READFUNCTION, give_bytes);
    state.set(CURLOPT_WRITEFUNCTION, take_bytes);
    state.set(CURLOPT_HEADERFUNCTION, take_reply);
    state.set(CURLOPT_SOCKOPTFUNCTION, approve_socket);
    for (const auto option :
         {CURLOPT_READDATA, CURLOPT_WRITEDATA, CURLOPT_HEADERDATA, CURLOPT_SOCKOPTDATA}) {
        state.set(option, &state.exchange);
    }
}

Connection::~Connection() = default;

void Connection::upload(std::string_view from, std::span<const std::string> recipients,
                        std::string_view message) {
    const List list = list_of(recipients);
    state_->exchange = {.to_send = message};
    state_->set(CURLOPT_MAIL_FROM, to_utf8(from).c_str());
    state_->set(CURLOPT_MAIL_RCPT, list.get());
    state_->set(CURLOPT_UPLOAD, 1L);
    state_->set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    state_->perform();
}

std::string Connection::command(const std::string& text, Reply reply, Reconnect reconnect) {
    state_->exchange = {.may_connect = reconnect == Reconnect::allowed};
    state_->set(CURLOPT_CUSTOMREQUEST, text.c_str());
    state_->set(CURLOPT_NOBODY, reply == Reply::status_only ? 1L : 0L);
    state_->perform();
    return std::move(state_->exchange.received);
}

}  // namespace zodovez::mailer
