#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "mailer/queue/attachments.h"

namespace zodovez::mailer {

/// All that goes into a message. The addresses have passed `is_safe_address`.
struct Letter {
    std::string from_name;
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc{};
    std::string subject{};
    std::string text{};
    std::vector<Attachment> attachments{};
    std::chrono::milliseconds date{};  ///< since 1970 in UTC
    std::string id{};                  ///< letters and digits that no other message has
};

/// The complete MIME message, with CR LF line ends only. A line break in the name or the subject
/// becomes blanks.
std::string encode_mail(const Letter& letter);

}  // namespace zodovez::mailer
