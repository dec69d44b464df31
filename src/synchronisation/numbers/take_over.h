#pragma once

#include "common/context.h"

namespace zodovez::synchronisation {

/// At a station: makes the received numbers, TANXXX, the ones it holds, TANREM, and lists in TANRET
/// those that it holds no longer. While TANREM is in use, TANXXX waits for a later call.
void tan_remote(Context& context);

}  // namespace zodovez::synchronisation
