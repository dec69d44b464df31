/*
 * Compares encode_mail and decode_mail with a Python script, so a mistake that both of them share
 * still shows. One direction encodes here and reads in Python, one writes in Python and decodes
 * here, and the last lets both read the same stored mails. The mails pass through files; python()
 * runs the script with an action and a path and turns its UTF-8 answer into the code page of the
 * literals.
 */
#include "mailer/mail_site.h"
#include "mailer/transport/decoding.h"
#include "mailer/transport/encoding.h"
#include "support/programs.h"

namespace zodovez::mailer {
namespace {

std::string python(const std::string& action, const Path& path) {
    const auto outcome = test::run_tool(
        "/usr/bin/python3", {test::in_checkout("tests\\mailer\\linux\\independent_mime.py").utf8(),
                             action, path.utf8()});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
    return from_utf8(outcome.output);
}

// Nine times 13 characters and 8 more make 125, beyond the 75 that RFC 2047 allows one encoded
// word, so a subject like this has to be split over several.
std::string greeting() {
    return concat(join(std::vector(9, "Schöne Grüße "_1252), ""), "aus Köln"_1252);
}

TEST(IndependentMime, PythonReadsWhatWeSend) {
    const test::TemporaryFolder folder;
    // The first name needs encoding for its umlaut; the second is plain ASCII, but its comma,
    // brackets and quotes would break the address header if they stood there bare.
    for (const auto name : {"Müller, Söhne <&> \"Co\""_1252, "Lang, Eva <x@y> \"Co\""_1252}) {
        platform::write_file(folder / "mail",
                             encode_mail({std::string(name),
                                          "a@x.de",
                                          {"b@x.de", "c@x.de"},
                                          {"d@x.de"},
                                          greeting(),
                                          greeting() + "\nEnde",
                                          {{greeting(), std::string("\0\r\n\xFF", 4)}},
                                          std::chrono::seconds(1'710'412'200),
                                          "ID1"}));

        const std::string seen = python("read", folder / "mail");

        // The text's line feed travelled as CR LF, so splitting at the line feed leaves a CR
        // behind the greeting. The attachment's four bytes come back as the hex digits 000d0aff.
        EXPECT_THAT(split(seen, "\n"),
                    ElementsAre("Date,From,To,Cc,Subject,Message-Id,Mime-Version,Content-Type",
                                name, "a@x.de", "b@x.de, c@x.de", "d@x.de", greeting(),
                                "2024-03-14T10:30:00+00:00", "<ID1@x.de>", greeting() + "\r",
                                "Ende", greeting() + " 000d0aff"));
    }
}

TEST(IndependentMime, WeReadWhatPythonWrites) {
    const test::TemporaryFolder folder;
    python("write", folder.path());
    const auto files = platform::list_files(folder.path());
    // Without the count an empty folder would let the loop pass with nothing compared.
    EXPECT_EQ(files.size(), 6U);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name());
        const auto mail = decode_mail(platform::read_file(file));
        EXPECT_EQ(mail.absender, "real@x.de");
        EXPECT_EQ(mail.betreff, greeting());
        EXPECT_EQ(mail.message, greeting() + "\r\nEnde\r\n");
        EXPECT_THAT(unpack_attachments(mail.files),
                    ElementsAre(Attachment{greeting(), every_byte()}));
    }
}

/// Mails as old programs, bounce generators and careless senders write them: line ends of every
/// kind, a part header without the empty line after it, parameters on continuation lines, parts
/// without a header or without anything.
TEST(IndependentMime, OddMailsGiveWhatPythonReadsInThem) {
    const auto files = platform::list_files(test::in_checkout("tests\\fixtures\\mails"));
    EXPECT_GE(files.size(), 7U);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name());
        const auto mail = decode_mail(platform::read_file(file));
        std::vector<std::string> sizes;
        for (const auto& attachment : unpack_attachments(mail.files)) {
            sizes.push_back(std::to_string(attachment.bytes.size()));
        }
        EXPECT_EQ(concat(mail.betreff, "\n", join(sizes, " "), "\n", mail.message),
                  python("content", file));
    }
}

}  // namespace
}  // namespace zodovez::mailer
