#include "mailer/transport/transport.h"

#include "base/text.h"
#include "mailer/transport/mail_folder.h"
#include "mailer/transport/pop3.h"
#include "mailer/transport/smtp.h"

namespace zodovez::mailer {
namespace {

/// The folder of a setting "file:FOLDER"; a relative one lies in the program folder.
std::optional<Path> folder_in(const Context& context, std::string_view setting) {
    if (!equal_ignoring_case(setting.substr(0, 5), "file:")) {
        return std::nullopt;
    }
    const auto name = trim(after(setting, ":"));
    const Path folder = Path::from_utf8(to_utf8(replace_all(name, "\\", "/")));
    return folder.is_absolute() ? folder : context.folder / name;
}

}  // namespace

std::unique_ptr<Sender> open_sender(Context& context, const Account& account) {
    if (const auto folder = folder_in(context, account.smtphost)) {
        return std::make_unique<FolderSender>(*folder, context.clock);
    }
    return std::make_unique<SmtpSender>(account);
}

std::unique_ptr<Mailbox> open_mailbox(Context& context, const Account& account) {
    if (const auto folder = folder_in(context, account.pop3)) {
        return std::make_unique<FolderMailbox>(*folder, account.emailadresse);
    }
    return std::make_unique<Pop3Mailbox>(account);
}

}  // namespace zodovez::mailer
