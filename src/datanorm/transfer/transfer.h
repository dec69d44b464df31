#pragma once

#include "datanorm/dialogs.h"
#include "datanorm/transfer/conversion.h"

namespace zodovez::datanorm {

enum class Outcome {
    done,          ///< perhaps without some articles, which were reported
    refused,       ///< for a setting; nothing was changed
    table_in_use,  ///< the article table cannot be opened; nothing was changed
    failed,        ///< some articles may be written, and a second transfer writes the rest
};

/// Brings a delivery into the article table DATA003 and tells the user how that went. Throws what
/// makes it fail.
Outcome dn_schreiben(Context& context, Dialogs& dialogs, const Delivery& delivery);

}  // namespace zodovez::datanorm
