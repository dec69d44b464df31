#pragma once

#include <string_view>

#include "mailer/queue/mail.h"

namespace zodovez::mailer {

/// Any bytes as a mail in code page 1252 with CR LF line ends: the plain text where there is one,
/// otherwise the HTML as it stands, and the first 255 attachments. What cannot be decoded becomes
/// the mail's text as it came. The result depends on nothing but the bytes.
ReceivedMail decode_mail(std::string_view raw);

}  // namespace zodovez::mailer
