/*
 * Feeds raw mails to the decoder and compares sender, subject, text and attachments with what a
 * reader should see. Most inputs are irregular: false encodings, mixed line ends, missing blank
 * lines or broken multiparts, and the rule behind them is that content arrives in some form
 * instead of getting lost. Decoded text comes in code page 1252 with CRLF line ends, whatever the
 * mail used. A last test sends letters through the encoder and back and expects them unchanged.
 */
#include "mailer/mail_site.h"
#include "mailer/transport/decoding.h"
#include "mailer/transport/encoding.h"

namespace zodovez::mailer {
namespace {

// Each part brings its own header; one that starts with "\n" has an empty header. "Vorspann" and
// "Nachspann" stand outside the boundaries, so a well-formed mail must never show them in its
// text.
std::string multipart(std::string_view boundary, const std::vector<std::string>& parts) {
    std::string text =
        concat("Content-Type: multipart/mixed;\n\tboundary=\"", boundary, "\"\n\nVorspann");
    for (const auto& part : parts) {
        text += concat("\n--", boundary, "\n", part);
    }
    return text + concat("\n--", boundary, "--\nNachspann\n");
}

TEST(Decoding, SenderIsTheAddressWhateverTheNameHolds) {
    for (const auto* from :
         {"real@x.de", "Hans <real@x.de>", "\"Chef <chef@y.de>\" <real@x.de>",
          "chef@y.de, Hans <real@x.de>", "=?utf-8?q?=3Cchef@y.de=3E?= <real@x.de>",
          "real@x.de (Chef <chef@y.de>)", "(Chef) real@x.de", "5\" :-( Disks\n <real@x.de>",
          "<real@x.de> (a (b) \\( <c>)"}) {
        // The Reply-To must not win over the sender, and field names count in any case. In the
        // last address the comment nests: "(b)" closes the inner level, "\(" does not count, so
        // "<c>" is still comment and no address.
        EXPECT_EQ(decode_mail(concat("Reply-To: chef@y.de\nFROM: ", from, "\n\n")).absender,
                  "real@x.de")
            << from;
    }
}

TEST(Decoding, TextAndSubjectComeInCodePage1252) {
    const struct {
        std::string_view charset, bytes;
    } cases[] = {{"ISO-8859-1", "\xFC\x80"},   {"utf-8", "\xC3\xBC\xE2\x82\xAC"},
                 {"iso-8859-15", "\xFC\xA4"},  {"x-unheard-of", "\xC3\xBC\xE2\x82\xAC"},
                 {"x-unheard-of", "\xFC\x80"}, {"us-ascii", "\xFC\x80"}};
    // All byte strings stand for the same two characters. An unknown charset is read as UTF-8 if
    // the bytes are valid UTF-8 and as code page 1252 otherwise. 0x80 is the euro sign in 1252
    // only, so mail declared as ISO-8859-1 or us-ascii has to be read as 1252 too.
    for (const auto& c : cases) {
        const auto mail = decode_mail(concat("Subject: =?", c.charset, "?Q?", c.bytes,
                                             "?=\nContent-Type: text/plain; charset=", c.charset,
                                             "\n\n", c.bytes, "\nb\r\n"));
        EXPECT_EQ(mail.betreff, "ü€"_1252) << c.charset;
        EXPECT_EQ(mail.message, "ü€\r\nb\r\n"_1252) << c.charset;
    }
    // Raw UTF-8 in a header, without any encoded word, is understood as well, and the folded line
    // is joined with a single blank.
    EXPECT_EQ(decode_mail("Subject: f\xC3\xBCr\n Sie\n\n").betreff, "für Sie"_1252);
}

TEST(Decoding, PlainTextGoesBeforeHtml) {
    const std::string html = "Content-Type: text/html\n\n<b>x</b>";
    const struct {
        std::string raw;
        std::string_view text;
    } cases[] = {
        {multipart("b", {html, "\nplain"}), "plain"},
        {multipart("b", {multipart("b2", {"\none"}), "\ntwo"}), "one\r\ntwo"},
        {multipart("b", {"\n \n", html}), "<b>x</b>"},
        {multipart("b", {html, "Content-Type: text/plain; name=a.txt\n\nfile"}), "<b>x</b>"},
        {"Content-Type: multipart/mixed; boundary=b\n\n--b\n\nnever closed", "never closed"},
        {"no header at all", "no header at all"},
    };
    // Plain text wins even if it comes second, unless it is blank, and a text part with a file
    // name counts as an attachment. Several plain texts are joined with a line break, also across
    // nesting.
    for (const auto& c : cases) {
        EXPECT_EQ(decode_mail(c.raw).message, c.text) << c.raw;
    }
}

TEST(Decoding, EveryAttachmentGetsANameWithoutFolder) {
    // The number in a made-up name is the attachment's position, not a count of nameless ones:
    // A.TXT is the first, so the image becomes ANLAGE2.
    const auto mail = decode_mail(
        multipart("b", {"\ntext", "Content-Disposition: attachment; filename=\"../../A.TXT\"\n\n1",
                        "Content-Type: image/png\n\n2", "Content-Type: message/rfc822\n\n3"}));
    EXPECT_THAT(unpack_attachments(mail.files),
                ElementsAre(Attachment{"A.TXT", "1"}, Attachment{"ANLAGE2.DAT", "2"},
                            Attachment{"ANLAGE3.EML", "3"}));
}

TEST(Decoding, BodyThatIsNotInItsEncodingArrivesAsItCame) {
    const struct {
        std::string_view part, text;
        std::vector<Attachment> files;
    } cases[] = {
        {"Content-Transfer-Encoding: base64\n\nPreis: 5,50 EUR!\nGruss",
         "Preis: 5,50 EUR!\r\nGruss",
         {}},
        {"Content-Type: application/pdf; name=A.PDF\nContent-Transfer-Encoding: base64\n\n%PDF-1.4 #",
         "",
         {{"A.PDF", "%PDF-1.4 #"}}},
        {"Content-Transfer-Encoding: base64\n\nSGFs\r\nbG8=\n", "Hallo", {}},
        {"Content-Transfer-Encoding: quoted-printable\n\n5=ZZ, 100=% und a=3D=3d=\rb=",
         "5=ZZ, 100=% und a==b",
         {}},
        {"Content-Transfer-Encoding: quoted-printable\n\nEnde =", "Ende ", {}},
        {"Content-Transfer-Encoding: quoted-printable\n\nweich= \numbrochen=\t \r\nEnde= ",
         "weichumbrochenEnde",
         {}},
    };
    // A body that is no base64 is kept whole, as text or as file. In quoted-printable only the bad
    // sequence is kept: "=ZZ" stays, "=3D" becomes "=", and a "=" at the end of a line, even with
    // blanks after it, joins the lines.
    for (const auto& c : cases) {
        const auto mail = decode_mail(multipart("b", {std::string(c.part)}));
        EXPECT_EQ(mail.message, c.text) << c.part;
        EXPECT_EQ(unpack_attachments(mail.files), c.files) << c.part;
    }
}

TEST(Decoding, PartWithNeitherNameNorContentCarriesNoFile) {
    // The two parts without name and content are skipped and not counted, so the last image is
    // number 2. A name alone is enough to keep an empty file.
    const auto mail = decode_mail(multipart(
        "b", {"\ntext", "Content-Type: application/octet-stream\n", "\n",
              "Content-Type: image/png; name=LEER.PNG\n", "Content-Type: image/png\n\n0"}));
    EXPECT_EQ(mail.message, "text");
    EXPECT_THAT(unpack_attachments(mail.files),
                ElementsAre(Attachment{"LEER.PNG", ""}, Attachment{"ANLAGE2.DAT", "0"}));
}

TEST(Decoding, OnlyALineOfTheBoundaryAloneEndsAPart) {
    for (const auto* end : {"\r", "\n", "\r\n"}) {
        const auto mail = decode_mail(replace_all(
            multipart("b", {"\nEins --b\n--bb\n--b-\n --b\n--b--x\nZwei", "\nDrei"}), "\n", end));
        // The line break before a boundary belongs to the boundary; the one between "Zwei" and
        // "Drei" comes from joining the two texts.
        EXPECT_EQ(mail.message,
                  replace_all("Eins --b\n--bb\n--b-\n --b\n--b--x\nZwei\nDrei", "\n", crlf))
            << testing::PrintToString(end);
    }
}

TEST(Decoding, EveryKindOfLineEndIsReadAlike) {
    const std::string mail = concat(
        "From: Hans <real@x.de>\nSubject: Gruss\n aus Koeln\nContent-Type: multipart/mixed;\n",
        " boundary=\"b\"\n\n--b\nContent-Type: text/plain\nContent-Transfer-Encoding: ",
        "quoted-printable\n\nEins=\nZwei\nDrei\n--b\nContent-Type: application/octet-stream; ",
        "name=\"A.PCK\"\nContent-Transfer-Encoding: base64\n\nAAEC\nAwQF\n--b--\n");
    for (const auto* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const auto decoded = decode_mail(replace_all(mail, "\n", end));
        EXPECT_EQ(decoded.absender, "real@x.de");
        EXPECT_EQ(decoded.betreff, "Gruss aus Koeln");
        EXPECT_EQ(decoded.message, "EinsZwei\r\nDrei");
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once.
        EXPECT_THAT(unpack_attachments(decoded.files),
                    ElementsAre(Attachment{"A.PCK", std::string("\0\1\2\3\4\5", 6)}));
    }
    // "\r\n\n" is the end of the sender's line followed by an empty line, so the text starts at
    // "Eins".
    const auto mixed = decode_mail("Subject: a\rFrom: b@x.de\r\n\nEins\rZwei\nDrei\r\n");
    EXPECT_EQ(mixed.betreff + " " + mixed.absender, "a b@x.de");
    EXPECT_EQ(mixed.message, "Eins\r\nZwei\r\nDrei\r\n");
}

TEST(Decoding, HeaderEndsAtTheFirstLineThatIsNoField) {
    const struct {
        std::string_view part, text, file;
    } cases[] = {
        {"Content-Type: application/pdf; name=A.PDF\nContent-Transfer-Encoding: base64\nSGFs\nbG8=",
         "", "Hallo"},
        {"Content-Type: application/pdf;\n\tname=A.PDF\nContent-Transfer-Encoding: base64\nSGFsbG8=\n\n",
         "", "Hallo"},
        {"Content-Type: text/plain\nHallo: Welt\nund mehr\n", "und mehr\r\n", ""},
        {"Content-Type: text/plain\nGruss aus Koeln\n\nHans", "Gruss aus Koeln\r\n\r\nHans", ""},
        {"Gruss: aus Koeln", "Gruss: aus Koeln", ""},
        {"Hinweis: Lieferung morgen\n Gruss", "Hinweis: Lieferung morgen\r\n Gruss", ""},
        {"X-Notiz: intern\n\nText", "Text", ""},
    };
    // Without a blank line the first line that is no field already belongs to the body, so base64
    // data right after the fields is still decoded. "Hallo: Welt" looks like a field and goes with
    // the header. Where a part has nothing but such lines, no blank line and no content field, as
    // in "Gruss: aus Koeln", it is text.
    for (const auto& c : cases) {
        const auto mail = decode_mail(multipart("b", {std::string(c.part)}));
        EXPECT_EQ(mail.message, c.text) << c.part;
        const auto files = unpack_attachments(mail.files);
        EXPECT_EQ(files.empty() ? "" : files.front().bytes, c.file) << c.part;
    }
}

TEST(Decoding, BrokenMailIsDeliveredWithItsRawText) {
    std::string nested = "\ntext";
    // Nests 200 multiparts, each with its depth as boundary, which is deeper than the decoder
    // follows.
    for (int depth = 0; depth < 200; ++depth) {
        nested = multipart(std::to_string(depth), {nested});
    }
    for (const auto& rest :
         {std::string("Content-Type: multipart/mixed; boundary=b\n\ntext"),
          std::string("Content-Type: multipart/mixed\n\nVorspann\n-- \nGruss\n--\n"), nested}) {
        const std::string raw = "From: a@b\nSubject: kaputt\n" + rest;
        const auto mail = decode_mail(raw);
        EXPECT_EQ(mail.absender + mail.betreff, "a@bkaputt");
        // The text is the whole mail including its header lines, while sender and subject are
        // still read from them.
        EXPECT_EQ(mail.message, replace_all(raw, "\n", crlf));
    }
}

TEST(Encoding, WhatIsEncodedIsDecodedUnchanged) {
    const std::string long_text = join(std::vector(40, "Grüße  =?a?"_1252), " ");
    // The cases hold what breaks easily on the way: a subject that looks like an encoded word,
    // lines of dots, a line starting with "From ", blanks at line ends and lines near the length
    // limit of quoted-printable.
    const struct {
        std::string subject, text;
    } cases[] = {{"SYNCDATA #001 - #003", "OK"},
                 {"", ""},
                 {"=?utf-8?q?x?=", ".\r\n..\r\nFrom x \r\n\r\n"},
                 {std::string(250, 'x'), std::string(73, 'x') + "= "},
                 {long_text.substr(0, 250), long_text}};
    const std::vector<Attachment> files = {{std::string("Größe \"1\".pck"_1252), every_byte()},
                                           {std::string(200, 'n'), ""}};
    for (const auto& c : cases) {
        for (const auto& attachments : {std::vector<Attachment>{}, files}) {
            const std::string raw =
                encode_mail({"N", "a@b", {"c@d"}, {}, c.subject, c.text, attachments, {}, "1"});
            const auto mail = decode_mail(raw);
            EXPECT_EQ(mail.betreff, c.subject) << raw;
            EXPECT_EQ(mail.message, c.text) << raw;
            EXPECT_EQ(unpack_attachments(mail.files), attachments) << raw;
            // Once every CRLF pair is taken out, no single CR or LF may be left, so the encoder
            // writes no other line end.
            EXPECT_EQ(replace_all(raw, crlf, "").find_first_of(crlf), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zodovez::mailer
