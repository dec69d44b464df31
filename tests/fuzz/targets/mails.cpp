/*
 * Feeds raw bytes to the mailer's unpacking and decoding, and then sends the result back through
 * packing or encoding to see that it survives. The attachments target stops at a container that is
 * refused, while the mail target expects every input to be decoded.
 */
#include "base/text.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "mailer/transport/addresses.h"
#include "mailer/transport/decoding.h"
#include "mailer/transport/encoding.h"

namespace zodovez::fuzz {
namespace {

using namespace mailer;

/// The input is an attachment container.
class AttachmentsTarget final : public Target {
public:
    void feed(std::string_view input) override {
        std::vector<Attachment> files;
        // A refusal with an `Error` is a proper answer to a broken container; the promises below
        // hold only for one that was unpacked.
        if (!accepted([&] { files = unpack_attachments(input); })) {
            return;
        }
        require(files.size() <= most_attachments, "the number of files is bounded");
        require(unpack_attachments(pack_attachments(files)) == files, "packing loses nothing");
        for (const Attachment& file : files) {
            // A name may be refused, which gives no path. One that is taken must name a direct
            // child of the folder, and unchanged, so that it can't lead elsewhere.
            const auto path = folder_.plain_child(file.name);
            require(!path || (path->parent() == folder_ && path->name() == file.name),
                    "a name stays in its folder");
        }
    }

private:
    Path folder_ = Path::from_utf8("/attachments");
};

/// The input is a mail as a server hands it out. It is decoded, and then forwarded.
class MailTarget final : public Target {
public:
    void feed(std::string_view input) override {
        // Nothing here stands inside `accepted`, so even an `Error` leaves feed and counts as a
        // failure.
        const ReceivedMail mail = decode_mail(input);
        const std::vector<Attachment> files = unpack_attachments(mail.files);
        const ReceivedMail forwarded = decode_mail(encode_mail(forward_of(mail, files)));
        // Sender, subject and text of the input all go into the forwarded mail. Had one of them
        // broken out of its place and set the sender anew, this address would differ.
        require(forwarded.absender == "shop@example.org", "no input becomes a header");
        // Contents and their order are compared, but not the names.
        require(contents_of(unpack_attachments(forwarded.files)) == contents_of(files),
                "attachments arrive unchanged");
    }

private:
    static Letter forward_of(const ReceivedMail& mail, const std::vector<Attachment>& files) {
        std::vector<std::string> to = recipients_in(mail.absender);
        // Addresses that fail the check are dropped before encoding. The fixed one added next
        // keeps the list from being empty.
        std::erase_if(to, [](const std::string& address) { return !is_safe_address(address); });
        to.emplace_back("buero@example.org");
        return {.from_name = mail.absender,
                .from = "shop@example.org",
                .to = to,
                .subject = mail.betreff,
                .text = mail.message,
                .attachments = files,
                .id = "1"};
    }

    static std::vector<std::string> contents_of(const std::vector<Attachment>& files) {
        std::vector<std::string> contents;
        for (const Attachment& file : files) {
            contents.push_back(file.bytes);
        }
        return contents;
    }
};

}  // namespace

std::unique_ptr<Target> attachments_target() { return std::make_unique<AttachmentsTarget>(); }
std::unique_ptr<Target> mail_target() { return std::make_unique<MailTarget>(); }

}  // namespace zodovez::fuzz
