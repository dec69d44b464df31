/*
 * Reads a program's folders and pace from its process and environment.
 */
#include "common/context.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"

namespace zodovez {

Places Places::of_this_process() {
    return {platform::current_folder(), platform::windows_folder(), platform::drive_c()};
}

double pace_of_this_process() {
    const auto pace = platform::environment_variable("ZODOVEZ_PACE");
    // `leading_number` expects a comma: "0.5" gives 0.5, "abc" 0 and "5000" 1000.
    return pace ? std::clamp(leading_number(replace_all(*pace, ".", ",")), 0.0, 1000.0) : 1;
}

}  // namespace zodovez
