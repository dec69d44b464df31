#pragma once

#include "webshop/shop.h"

namespace zodovez::webshop {

/// Has the mailer fetch the order mailbox, reads the inbox and books the new orders. True when mail
/// has to wait in the inbox for something that another try at once would not bring.
bool fetch_and_book(Shop& shop);

/// Sends what waits in the reply buffer and the queue, and accounts for the mail that has gone.
void send_waiting_mail(Shop& shop);

/// Has the mailer send the queue, and waits until it has ended.
void sende_die_mailout(Shop& shop);

/// Writes the numbers of finished and of booked orders to STATUS.TXT, if ORDER.DBF can be opened.
void aktzustand(Context& context);

/// Starts a program of the program folder, if it is there.
void start_companion(Context& context, std::string_view name);

}  // namespace zodovez::webshop
