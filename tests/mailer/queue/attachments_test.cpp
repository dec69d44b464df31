/*
 * Pins the container that holds a mail's attachments, which dateiadd fills from files and
 * pack_attachments from memory, and which unpack_attachments reads. Each entry is a name padded to
 * 255 characters, a size right-aligned in 10, and then that many raw bytes, with no mark between
 * entries.
 */
#include "mailer/queue/attachments.h"

#include "mailer/mail_site.h"
#include "support/expect_error.h"

namespace zodovez::mailer {
namespace {

TEST(Attachments, FilesStandWithNameLengthAndBytes) {
    const test::TemporaryFolder folder;
    const std::vector files = {folder / "A.PCK", folder / "LEER"};
    platform::write_file(files[0], every_byte());
    platform::write_file(files[1], "");

    const std::string container = dateiadd(files);

    EXPECT_EQ(container, pad_right("A.PCK", 255) + "       256" + every_byte() +
                             pad_right("LEER", 255) + "         0");
    // Blanks after the last entry do not count as a cut entry.
    EXPECT_THAT(unpack_attachments(container + "   "),
                ElementsAre(Attachment{"A.PCK", every_byte()}, Attachment{"LEER", ""}));
}

TEST(Attachments, ReaderTakes255AtMost) {
    EXPECT_EQ(unpack_attachments(pack_attachments(std::vector(300, Attachment{"A", "x"}))).size(),
              255U);
}

TEST(Attachments, CutOrMalformedEntryIsRefused) {
    const std::string name = pad_right("A", 255);
    // In order: a name cut short, a size cut short, three bytes announced with two there, a
    // negative size, and a size beyond both the data and 32 bits.
    for (const auto& container : {std::string("A"), name + "  3", name + "         3ab",
                                  name + "        -1ab", name + "9999999999ab"}) {
        EXPECT_EQ(test::error_of([&] { unpack_attachments(container); }), ErrorNumber::bad_input);
    }
}

}  // namespace
}  // namespace zodovez::mailer
