#include "mailer/queue/sent_list.h"

#include "base/text.h"
#include "mailer/queue/mail_tables.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

std::string id_in(std::string_view entry) {
    return std::string(trim(entry.substr(0, entry.find_first_of(crlf))));
}

}  // namespace

MailIds read_sent_list(const Path& folder) {
    const std::string text = platform::read_file_if_present(folder / sent_list_name);
    MailIds ids;
    for (const auto entry : split(text, ";")) {
        ids.insert(id_in(entry));
    }
    ids.erase("");
    return ids;
}

void add_to_sent_list(const Path& folder, std::string_view id) {
    platform::append_to_file(folder / sent_list_name, concat(";", id), platform::Flush::yes);
}

void strike_from_sent_list(const Path& folder, const MailIds& ids) {
    const std::string text = platform::read_file_if_present(folder / sent_list_name);
    auto entries = split(text, ";");
    if (std::erase_if(entries, [&](auto entry) { return ids.contains(id_in(entry)); }) > 0) {
        platform::replace_file(folder / sent_list_name, join(entries, ";"));
    }
}

}  // namespace zodovez::mailer
