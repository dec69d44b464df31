/*
 * Holds the program's own base64 code against vmime, which serves as the yardstick in both
 * directions. For encoding, the same attachment is written by both and only the base64 text is cut
 * out and compared, since the rest of the two mails may differ. For decoding, well-formed bodies
 * must give the library's bytes, while malformed ones must give no result at all.
 */
#include "mailer/transport/base64.h"

#include <random>
#include <vmime/vmime.hpp>

#include "mailer/mail_site.h"
#include "mailer/transport/encoding.h"

namespace zodovez::mailer {
namespace {

std::string random_bytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

/// The mail as the library writes it when it encodes the attachment itself.
std::string mail_encoded_by_the_library(const Letter& letter) {
    vmime::message message;
    message.getHeader()->Date()->setValue(vmime::datetime(0));
    message.getBody()->setContentType(vmime::mediaType("multipart/mixed"));
    for (const Attachment& attachment : letter.attachments) {
        auto part = std::make_shared<vmime::bodyPart>();
        message.getBody()->appendPart(part);
        part->getBody()->setContents(
            std::make_shared<vmime::stringContentHandler>(attachment.bytes),
            vmime::mediaType("application/octet-stream"));
        part->getBody()->setEncoding(vmime::encoding(vmime::encodingTypes::BASE64));
    }
    return message.generate(vmime::lineLengthLimits::convenient);
}

/// The lines of the first attachment's body.
std::string_view attachment_body(std::string_view mail) {
    const std::size_t part = mail.find("Content-Transfer-Encoding: base64");
    const std::string_view body = mail.substr(mail.find("\r\n\r\n", part) + 4);
    return body.substr(0, body.find("\r\n--"));
}

std::string decoded_by_the_library(const std::string& body) {
    std::string bytes;
    vmime::utility::inputStreamStringAdapter in(body);
    vmime::utility::outputStreamStringAdapter out(bytes);
    vmime::encoding(vmime::encodingTypes::BASE64).getEncoder()->decode(in, out);
    return bytes;
}

TEST(Base64, AttachmentIsWrittenAsTheMailLibraryWritesIt) {
    std::mt19937 random(16);
    // Sizes 0 to 4 go through every kind of padding: 1 byte needs "==", 2 need "=", 3 need none.
    // 54 bytes make 72 characters and 108 make 144, and the sizes around them test where lines
    // break.
    for (const std::size_t size : {0, 1, 2, 3, 4, 53, 54, 55, 56, 107, 108, 109, 110, 65'537}) {
        const std::vector<Attachment> files = {{"A.PCK", random_bytes(random, size)}};
        const std::string ours = encode_mail({"N", "a@b", {"c@d"}, {}, "S", "T", files, {}, "1"});
        EXPECT_EQ(attachment_body(ours),
                  attachment_body(mail_encoded_by_the_library({.attachments = files})))
            << size;
    }
}

TEST(Base64, PlainBodyGivesTheBytesThatTheMailLibraryGives) {
    std::mt19937 random(32);
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = random_bytes(random, random() % 200);
        // Line lengths are whole groups of four, from 4 to 80 characters; the blanks put in below
        // then break up the groups as well.
        std::string body = base64_lines(bytes, 4 * (1 + random() % 20));
        // Blanks and line ends of every kind, anywhere, as the way of a mail may put them.
        for (int blank = static_cast<int>(random() % 4); blank > 0; --blank) {
            body.insert(random() % (body.size() + 1), std::string(1, " \t\r\n"[random() % 4]));
        }
        EXPECT_EQ(plain_base64_decoded(body), bytes) << body;
        EXPECT_EQ(plain_base64_decoded(body), decoded_by_the_library(body)) << body;
    }
    // Padding after bits that a byte does not take.
    for (const std::string body : {"QR==", "QUJ=", "//==", "///=", "", " \r\n"}) {
        // "QR==" carries 12 bits, 010000 010001: the first eight give the byte 0x41, and the
        // remaining 0001 must be dropped as the library does, not refused.
        EXPECT_EQ(plain_base64_decoded(body), decoded_by_the_library(body)) << body;
    }
}

TEST(Base64, AnyOtherBodyIsLeftToTheLenientDecoder) {
    // Refused are lengths that are no multiple of four, too much or too little padding, data after
    // padding and characters outside the alphabet. The last body uses octal escapes because a
    // hexadecimal one would swallow the "e" that follows.
    for (const std::string_view body : {"QQ", "QUJ", "Q===", "====", "QQ==QQ==", "QUJD=", "QUJDRA=",
                                        "QQ==x", "QU=J", "QUJD*", "Gr\374\337e"}) {
        EXPECT_EQ(plain_base64_decoded(body), std::nullopt) << body;
    }
}

}  // namespace
}  // namespace zodovez::mailer
