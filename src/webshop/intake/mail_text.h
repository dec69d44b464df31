#pragma once

#include <string>

#include "mailer/queue/mail.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// A mail of the inbox, made ready to be classified and read.
struct PreparedMail {
    mailer::ReceivedMail loadmail;  ///< its subject and sender are what the archive gets
    std::string text;
    /// The subject and the sender by which the mail is classified.
    std::string betreff;
    std::string absender;
};

/// Stores the mail's attachments in C:\TEMP and normalises its text.
PreparedMail prepare_mail(Shop& shop, mailer::ReceivedMail received);

}  // namespace zodovez::webshop
