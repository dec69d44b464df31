#include "webshop/intake/mail_text.h"

#include <map>
#include <utility>

#include "base/text.h"
#include "common/files.h"
#include "mailer/queue/attachments.h"
#include "platform/file_system.h"
#include "webshop/email_address.h"
#include "webshop/intake/marketplace.h"
#include "webshop/scripts/plug_ins.h"
#include "webshop/words.h"

namespace zodovez::webshop {
namespace {

constexpr std::size_t deepest_indentation = 999;

bool is_xml(const mailer::Attachment& attachment) {
    return matches_wildcards(attachment.name, "*.XML");
}

std::vector<mailer::Attachment> usable_attachments(Context& context, std::string_view container) {
    std::vector<mailer::Attachment> attachments;
    attempt(context, [&] { attachments = mailer::unpack_attachments(container); });
    std::erase_if(attachments, [&](const mailer::Attachment& attachment) {
        if (is_plain_file_name(attachment.name)) {
            return false;
        }
        log_error(context, ErrorNumber::bad_input,
                  concat("Die Anlage '", first_line(attachment.name),
                         "' hat keinen zulässigen Dateinamen und wurde übergangen."_1252));
        return true;
    });
    return attachments;
}

void store_attachments(Shop& shop, const std::vector<mailer::Attachment>& attachments) {
    const Path folder = shop.context.drive_c.for_writing("TEMP");
    platform::make_folders(folder);
    // The folder is everybody's, so only our own files may go.
    for (const Path& earlier : std::exchange(shop.stored_xml_files, {})) {
        delete_file(shop.context, earlier);
    }
    for (const mailer::Attachment& attachment : attachments) {
        attempt(shop.context, [&] {
            const Path path = folder.plain_child(attachment.name).value();
            platform::write_file(path, attachment.bytes);
            if (is_xml(attachment)) {
                shop.stored_xml_files.push_back(path);
            }
        });
    }
}

/// Stores the attachments and gives the content of the XML files, in the order of their names.
std::string take_attachments(Shop& shop, std::string_view container) {
    if (is_blank(container)) {
        return {};
    }
    const auto attachments = usable_attachments(shop.context, container);
    attempt(shop.context, [&] { store_attachments(shop, attachments); });
    std::map<std::string, std::string_view> xml_files;
    for (const mailer::Attachment& attachment : attachments) {
        if (is_xml(attachment)) {
            xml_files[upper(attachment.name)] = attachment.bytes;
        }
    }
    std::string text;
    for (const auto& [name, bytes] : xml_files) {
        text += bytes;
    }
    return text;
}

std::string without_indentation(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t blanks_to_drop = 0;
    for (const char c : text) {
        if (c == ' ' && blanks_to_drop > 0) {
            --blanks_to_drop;
        } else {
            blanks_to_drop = c == '\n' ? deepest_indentation : 0;
            result += c;
        }
    }
    return result;
}

std::string with_html_flattened(std::string text) {
    if (!contains_ignoring_case(text, "<HTML>") || !contains_ignoring_case(text, "</HTML>")) {
        return text;
    }
    return replace_each(text, {{"\n", ""},
                               {"\r", ""},
                               {"<STYLE>", crlf},
                               {"</STYLE>", crlf},
                               {"<style>", crlf},
                               {"</style>", crlf},
                               {"<BR>", crlf},
                               {"<br>", crlf},
                               {"&LT;", "<"},
                               {"&lt;", "<"},
                               {"&GT;", ">"},
                               {"&gt;", ">"}});
}

std::string with_email_label_filled(std::string text) {
    // Filling many labels with an endless "address" would square the size of the text.
    constexpr std::size_t longest_address = 254;
    for (const std::string_view empty_label : {"Email:\r", "Email: \r"}) {
        if (contains(text, empty_label)) {
            const std::string address = email_erkennung(text);
            if (!address.empty() && address.size() <= longest_address) {
                text = replace_all(text, empty_label, concat("Email: ", address, "\r"));
            }
        }
    }
    return text;
}

void apply_plug_ins(Shop& shop, PreparedMail& mail) {
    ScriptRun run{shop, mail.loadmail, mail.absender};
    if (const auto result =
            web_plugin(run, mail.loadmail.betreff, mail.text, mail.loadmail.absender)) {
        mail.text = without_leading_line_ends(result->textblock);
        mail.betreff = mail.loadmail.betreff = result->betreff;
        mail.absender = mail.loadmail.absender = result->absender;
    }
}

}  // namespace

PreparedMail prepare_mail(Shop& shop, mailer::ReceivedMail received) {
    PreparedMail mail{.loadmail = std::move(received)};
    mail.betreff = trim(mail.loadmail.betreff);
    mail.absender = trim(mail.loadmail.absender);

    // From how the mail was written down to what it says.
    mail.text = concat(trim(mail.loadmail.message), crlf);
    mail.text += take_attachments(shop, mail.loadmail.files);
    mail.text = with_html_flattened(without_indentation(mail.text));

    // From the sender's wording to the labels that the field rules look for.
    mail.text = konverter_ebay(shop, mail.loadmail, mail.text);
    apply_plug_ins(shop, mail);
    mail.text = with_email_label_filled(std::move(mail.text));
    return mail;
}

}  // namespace zodovez::webshop
