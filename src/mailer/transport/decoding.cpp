#include "mailer/transport/decoding.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vmime/vmime.hpp>

#include "base/error.h"
#include "base/text.h"
#include "mailer/queue/attachments.h"
#include "mailer/transport/addresses.h"
#include "mailer/transport/base64.h"
#include "mailer/transport/mime_entity.h"

namespace zodovez::mailer {
namespace {

constexpr int deepest_nesting = 30;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

/// The bytes of base64, its padding and line ends, by byte: a search in the alphabet for each
/// byte would take seconds for a large mail.
constexpr auto in_base64 = [] {
    std::array<bool, 256> in{};
    for (const char c : std::string_view(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\r\n")) {
        in[static_cast<unsigned char>(c)] = true;
    }
    return in;
}();

std::string from_utf8_text(std::string_view bytes) {
    return from_utf8(bytes.starts_with(byte_order_mark) ? after(bytes, byte_order_mark) : bytes);
}

std::string from_unknown_charset(std::string_view bytes) {
    return is_utf8(bytes) ? from_utf8_text(bytes) : std::string(bytes);
}

std::string from_charset(const std::string& bytes, std::string_view charset) {
    // Senders who declare ISO 8859-1 mean code page 1252.
    constexpr std::array<std::string_view, 6> western = {"iso-8859-1", "iso8859-1",    "iso_8859-1",
                                                         "latin1",     "windows-1252", "cp1252"};
    const std::string name = lower(trim(charset));
    if (std::ranges::find(western, name) != western.end()) {
        return bytes;
    }
    if (name == "utf-8" || name == "utf8") {
        return from_utf8_text(bytes);
    }
    if (name.empty() || name == "us-ascii" || name == "ascii") {
        return from_unknown_charset(bytes);
    }
    try {
        std::string utf8;
        vmime::charset::convert(bytes, utf8, vmime::charset(name), vmime::charsets::UTF_8);
        return from_utf8_text(utf8);
    } catch (const vmime::exception&) {
        return from_unknown_charset(bytes);
    }
}

std::string from_word(const vmime::word& word) {
    return from_charset(word.getBuffer(), word.getCharset().getName());
}

std::string decoded_subject(const std::string& field) {
    vmime::text words;
    words.parse(field);
    std::string subject;
    for (const auto& word : words.getWordList()) {
        subject += from_word(*word);
    }
    return subject;
}

/// "Content-Type" or "Content-Disposition".
class FieldWithParameters {
public:
    FieldWithParameters(const MimeEntity& entity, const std::string& name) {
        const std::string text = entity.field(name);
        value_ = lower(trim(before(before(text, ";"), "(")));
        if (contains(text, ";")) {
            field_ = std::dynamic_pointer_cast<vmime::parameterizedHeaderField>(
                vmime::headerFieldFactory::getInstance()->create(name, text));
        }
    }

    /// In lower case.
    const std::string& value() const { return value_; }

    vmime::word parameter(const std::string& name) const {
        const auto found = field_ ? field_->findParameter(name) : nullptr;
        return found ? found->getValue() : vmime::word("", vmime::charsets::US_ASCII);
    }

private:
    std::string value_;
    std::shared_ptr<vmime::parameterizedHeaderField> field_;
};

/// A body with anything beyond the alphabet, its padding and line ends is no base64, and would
/// decode into bytes that nobody sent.
bool is_base64(std::string_view body) {
    return std::ranges::all_of(body,
                               [](char c) { return in_base64[static_cast<unsigned char>(c)]; });
}

bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

/// Quoted-printable with CR LF line ends, in which an "=" that begins neither an encoded byte nor
/// a soft line break stands for itself, as the sender most likely meant, and blanks that the way
/// has put between a soft line break's "=" and its line end are gone; the decoder would make a
/// byte of whatever follows an "=".
std::string quoted_printable_as_sent(std::string_view body) {
    const std::string text = with_crlf(body);
    std::string mended;
    mended.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        mended += text[at];
        if (text[at] != '=') {
            continue;
        }
        const std::string_view rest = std::string_view(text).substr(at + 1);
        const std::string_view padded = rest.substr(0, rest.find_first_not_of(" \t"));
        const bool encodes_byte =
            rest.size() >= 2 && is_hex_digit(rest[0]) && is_hex_digit(rest[1]);
        const bool breaks_softly =
            padded.size() == rest.size() || rest.substr(padded.size()).starts_with(crlf);
        if (breaks_softly) {
            at += padded.size();
        } else if (!encodes_byte) {
            mended += "3D";
        }
    }
    return mended;
}

/// The body as its transfer encoding gives it; a body that is not in the encoding that it names
/// stays as it came, so that nothing of it is lost.
std::string decoded_body(const MimeEntity& entity) {
    const std::string encoding =
        lower(trim(before(entity.field("Content-Transfer-Encoding"), "(")));
    if (encoding == "base64") {
        // What every sender writes takes the quick way, anything else the library's.
        if (auto bytes = plain_base64_decoded(entity.body())) {
            return std::move(*bytes);
        }
    }
    const bool is_encoded =
        encoding == "quoted-printable" || (encoding == "base64" && is_base64(entity.body()));
    if (!is_encoded) {
        return std::string(entity.body());
    }
    // The decoder knows a soft line break only before CR LF or LF.
    std::string body =
        encoding == "base64" ? std::string(entity.body()) : quoted_printable_as_sent(entity.body());
    std::string bytes;
    vmime::utility::inputStreamStringAdapter in(body);
    vmime::utility::outputStreamStringAdapter out(bytes);
    vmime::encoding(encoding).getEncoder()->decode(in, out);
    return bytes;
}

/// Gathers texts and attachments from the leaves of a mail's tree.
class Content {
public:
    void collect(const MimeEntity& entity, int depth = 0) {
        const FieldWithParameters type(entity, "Content-Type");
        if (!type.value().starts_with("multipart/")) {
            add_leaf(entity, type);
            return;
        }
        // Without a boundary, every line that begins with two hyphens would split the text.
        const std::string boundary = type.parameter("boundary").getBuffer();
        const auto parts = boundary.empty() ? std::vector<MimeEntity>{} : entity.parts(boundary);
        if (parts.empty() || depth == deepest_nesting) {
            throw Error(ErrorNumber::bad_input, "Der Aufbau der E-Mail ist fehlerhaft.");
        }
        for (const auto& part : parts) {
            collect(part, depth + 1);
        }
    }

    std::string text() const {
        return with_crlf(is_blank(plain_) && !html_.empty() ? html_ : plain_);
    }
    std::string container() const { return pack_attachments(attachments_); }

private:
    void add_leaf(const MimeEntity& entity, const FieldWithParameters& type) {
        const FieldWithParameters disposition(entity, "Content-Disposition");
        std::string name = from_word(disposition.parameter("filename"));
        if (name.empty()) {
            name = from_word(type.parameter("name"));
        }
        const bool is_html = type.value() == "text/html";
        const bool is_text =
            is_html || type.value() == "text/plain" || !contains(type.value(), "/");
        const bool opens_mail = disposition.value() == "inline" && plain_.empty() && html_.empty();
        if (is_text && disposition.value() != "attachment" && (name.empty() || opens_mail)) {
            add_text(is_html ? html_ : plain_,
                     from_charset(decoded_body(entity), type.parameter("charset").getBuffer()));
        } else if (std::string bytes = decoded_body(entity);
                   attachments_.size() < most_attachments && !(name.empty() && bytes.empty())) {
            // A part without name and content carries no file.
            attachments_.push_back({attachment_name(name, type.value()), std::move(bytes)});
        }
    }

    /// Texts of several parts go on separate lines; an empty part adds nothing.
    static void add_text(std::string& text, std::string_view more) {
        if (!more.empty() && !text.empty() && !text.ends_with('\n')) {
            text += crlf;
        }
        text += more;
    }

    /// An empty name would end the container.
    std::string attachment_name(std::string_view given, std::string_view type) const {
        const std::string name = on_one_line(given.substr(given.find_last_of("/\\") + 1));
        return is_blank(name) ? fmt::format("ANLAGE{}.{}", attachments_.size() + 1,
                                            type == "message/rfc822" ? "EML" : "DAT")
                              : std::string(trim(name));
    }

    std::string plain_;
    std::string html_;
    std::vector<Attachment> attachments_;
};

}  // namespace

ReceivedMail decode_mail(std::string_view raw) {
    const MimeEntity entity(raw);
    ReceivedMail mail{on_one_line(from_unknown_charset(bare_address(entity.field("From")))),
                      from_unknown_charset(entity.field("Subject"))};
    try {
        mail.betreff = decoded_subject(entity.field("Subject"));
        Content content;
        content.collect(entity);
        mail.message = content.text();
        mail.files = content.container();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        mail.message = with_crlf(from_unknown_charset(raw));
    }
    mail.betreff = on_one_line(mail.betreff);
    return mail;
}

}  // namespace zodovez::mailer
