#pragma once

#include <cstddef>

#include "table/table.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// What came of one pass over the inbox.
struct Pass {
    std::size_t taken = 0;          ///< the mails that have left the inbox
    bool settings_refused = false;  ///< the user has been told that the settings are incomplete
};

/// One pass over the inbox, of 999 mails at most, after which the replies are queued. A mail leaves
/// the inbox when it is in the archive and has its order row, reply or forward; otherwise it waits.
/// Does nothing while the mailer runs.
Pass read_mail(Shop& shop, Table& archive);

}  // namespace zodovez::webshop
