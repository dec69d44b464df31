#include "mailer/transport/encoding.h"

#include <algorithm>
#include <vmime/contentDispositionField.hpp>
#include <vmime/vmime.hpp>

#include "base/text.h"
#include "mailer/transport/addresses.h"
#include "mailer/transport/base64.h"
#include "mailer/transport/mime_entity.h"

namespace zodovez::mailer {
namespace {

vmime::word word_of(std::string_view text) {
    const std::string utf8 = to_utf8(on_one_line(text));
    const bool is_ascii = utf8.size() == text.size();
    return {utf8, is_ascii ? vmime::charsets::US_ASCII : vmime::charsets::UTF_8};
}

vmime::emailAddress address_of(std::string_view address) {
    return {word_of(before(address, "@")), word_of(after(address, "@"))};
}

vmime::addressList list_of(const std::vector<std::string>& addresses) {
    vmime::addressList list;
    for (const auto& address : addresses) {
        list.appendAddress(std::make_shared<vmime::mailbox>(address_of(address)));
    }
    return list;
}

void write_header(vmime::header& header, const Letter& letter) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(letter.date).count();
    const auto domain = word_of(after(letter.from, "@"));
    const bool has_plain_domain =
        !domain.isEmpty() && domain.getCharset() == vmime::charsets::US_ASCII;

    header.Date()->setValue(vmime::datetime(static_cast<std::time_t>(seconds)));
    header.From()->setValue(
        vmime::mailbox(vmime::text(word_of(letter.from_name)), address_of(letter.from)));
    header.To()->setValue(list_of(letter.to));
    if (!letter.cc.empty()) {
        header.Cc()->setValue(list_of(letter.cc));
    }
    header.Subject()->setValue(vmime::text(word_of(letter.subject)));
    header.MessageId()->setValue(
        vmime::messageId(letter.id, has_plain_domain ? domain.getBuffer() : "mailer.invalid"));
    header.MimeVersion()->setValue(std::string("1.0"));
}

void write_text(vmime::bodyPart& part, std::string_view text) {
    part.getBody()->setContents(
        std::make_shared<vmime::stringContentHandler>(to_utf8(with_crlf(text))),
        vmime::mediaType("text/plain"), vmime::charsets::UTF_8,
        vmime::encoding(vmime::encodingTypes::QUOTED_PRINTABLE, vmime::encoding::USAGE_TEXT));
}

/// The lines of base64 that the mail library writes for an attachment.
constexpr std::size_t base64_line_length = 72;

void write_attachment(vmime::bodyPart& part, const Attachment& attachment) {
    const vmime::encoding base64(vmime::encodingTypes::BASE64);
    // Given as encoded, the content is written as it stands.
    part.getBody()->setContents(std::make_shared<vmime::stringContentHandler>(
                                    base64_lines(attachment.bytes, base64_line_length), base64),
                                vmime::mediaType("application/octet-stream"));
    part.getBody()->setEncoding(base64);
    const auto disposition = std::dynamic_pointer_cast<vmime::contentDispositionField>(
        part.getHeader()->ContentDisposition());
    disposition->setValue(vmime::contentDisposition(vmime::contentDispositionTypes::ATTACHMENT));
    disposition->setFilename(word_of(attachment.name));
}

vmime::bodyPart& add_part(vmime::message& message) {
    auto part = std::make_shared<vmime::bodyPart>();
    message.getBody()->appendPart(part);
    return *part;
}

}  // namespace

std::string encode_mail(const Letter& letter) {
    vmime::message message;
    write_header(*message.getHeader(), letter);
    if (letter.attachments.empty()) {
        write_text(message, letter.text);
    } else {
        message.getBody()->setContentType(vmime::mediaType("multipart/mixed"));
        write_text(add_part(message), letter.text);
        for (const auto& attachment : letter.attachments) {
            write_attachment(add_part(message), attachment);
        }
    }
    std::string text = message.generate(vmime::lineLengthLimits::convenient);
    if (!text.ends_with(crlf)) {
        // SMTP ends the last line in any case, and a soft break keeps that out of the text.
        text.append(letter.attachments.empty() ? "=" : "").append(crlf);
    }
    return text;
}

}  // namespace zodovez::mailer
