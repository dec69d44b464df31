#pragma once

#include "datanorm/transfer/staging.h"

namespace zodovez::datanorm {

/// Appends the new articles of the staging table to the article table, treats the known ones as
/// the supplier's settings say, and flushes. Gives all articles that were left out, here or
/// before. After an interruption it carries on where that one stopped, until `end_merge`.
LeftOut dn_export(Context& context, Dialogs& dialogs, const Delivery& delivery,
                  const Staging& staging, const Currency& currency, Table& data003);

}  // namespace zodovez::datanorm
